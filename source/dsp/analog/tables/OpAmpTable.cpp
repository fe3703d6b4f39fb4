#include "OpAmpTable.h"

#include "TableLookup.h"

double OpAmpTable::deviationAt (double inputVolts) const noexcept
{
    return lookupTransferCurve (deviation, range, step, inputVolts);
}

double OpAmpTable::antiderivativeAt (double inputVolts) const noexcept
{
    return lookupTransferCurve (antiderivative, range, step, inputVolts);
}

// Placeholder until the circuit simulation lands: a transparent follower.
void buildOpAmpTable (OpAmpTable& table, double)
{
    table.step = 2.0 * table.range / (OpAmpTable::pointCount - 1);
    table.deviation.assign (OpAmpTable::pointCount, 0.0);
    table.antiderivative.assign (OpAmpTable::pointCount, 0.0);
}

const OpAmpTable& opAmpTableFor (double supplyVolts)
{
    auto makeTable = [] (double volts) {
        OpAmpTable table;
        buildOpAmpTable (table, volts);
        return table;
    };
    if (supplyVolts < 17.0)
    {
        static const OpAmpTable table16 = makeTable (16.0);
        return table16;
    }
    if (supplyVolts > 18.5)
    {
        static const OpAmpTable table19 = makeTable (19.0);
        return table19;
    }
    static const OpAmpTable table18 = makeTable (18.0);
    return table18;
}
