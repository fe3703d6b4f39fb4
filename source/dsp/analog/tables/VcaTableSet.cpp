#include "VcaTableSet.h"

#include "TableLookup.h"

double VcaTableSet::deviationAt (int point, double input) const noexcept
{
    return lookupTransferCurve (tables[static_cast<size_t> (point)], range, step, input);
}

double VcaTableSet::antiderivativeAt (int point, double input) const noexcept
{
    return lookupTransferCurve (antiderivatives[static_cast<size_t> (point)], range, step, input);
}

const VcaTableSet& VcaTableSet::instance()
{
    static const VcaTableSet set = [] {
        VcaTableSet built;
        buildVcaTableSet (built);
        return built;
    }();
    return set;
}

// Placeholder until the circuit simulation lands: a transparent gain cell.
void buildVcaTableSet (VcaTableSet& set)
{
    set.step = 2.0 * set.range / (VcaTableSet::pointCount - 1);
    for (int p = 0; p < VcaTableSet::gainReductionPointCount; ++p)
    {
        set.tables[static_cast<size_t> (p)].assign (VcaTableSet::pointCount, 0.0);
        set.antiderivatives[static_cast<size_t> (p)].assign (VcaTableSet::pointCount, 0.0);
    }
}
