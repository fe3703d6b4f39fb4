#include "OpAmpTable.h"

#include "BuildTurns.h"
#include "OpAmpCircuit.h"
#include "TableLookup.h"
#include "TransferCurve.h"
#include "TransferSweep.h"

#include <algorithm>
#include <cmath>

double OpAmpTable::deviationAt (double inputVolts) const noexcept
{
    return lookupTransferCurve (deviation, range, step, inputVolts);
}

double OpAmpTable::antiderivativeAt (double inputVolts) const noexcept
{
    return lookupTransferCurve (antiderivative, range, step, inputVolts);
}

namespace
{
// The table does not depend on the host rate; the sweep is quasi-static.
constexpr double simulationRateHz = 48000.0;
constexpr int settlingSteps = 5000;
// 7.5 s of simulated time: up, down through the whole range, up, back to 0.
constexpr SweepRamp sweep[] { { 0.0, 24.0, 60000 }, { 24.0, -24.0, 120000 },
                              { -24.0, 24.0, 120000 }, { 24.0, 0.0, 60000 } };
// Outputs beyond a rail by more than this are numerical failures, not samples.
constexpr double railMarginVolts = 1.0;
// A few milliseconds of work between the points where a parallel build may
// hand the processor to another.
constexpr int checkpointSamples = 4096;
} // namespace

void buildOpAmpTable (OpAmpTable& table, double supplyVolts)
{
    pccn::Circuit circuit;
    addOpAmpFollower (circuit, supplyVolts);
    circuit.prepare (simulationRateHz);
    circuit.solveOperatingPoint();

    const int signal = circuit.findComponent ("Vsig");
    const int out = circuit.findNode ("out");
    table.step = 2.0 * table.range / (OpAmpTable::pointCount - 1);
    TransferSweepBins bins (OpAmpTable::pointCount, table.range, table.step);

    circuit.setInput (signal, 0.0);
    for (int k = 0; k < settlingSteps; ++k)
        circuit.step();

    for (const SweepRamp& ramp : sweep)
    {
        for (int k = 0; k < ramp.samples; ++k)
        {
            if (k % checkpointSamples == 0)
                tableBuildCheckpoint();
            const double input = ramp.inputAt (k);
            circuit.setInput (signal, input);
            circuit.step();
            const double output = circuit.nodeVoltage (out);
            const int bin = bins.binOf (input);
            if (bin >= 0 && std::isfinite (output) && std::abs (output) < supplyVolts + railMarginVolts)
                bins.add (bin, output);
        }
    }

    // Averaging the up and down sweeps can leave tiny dips; the static curve
    // of a follower never falls.
    std::vector<double> mean = bins.meanCurve (-supplyVolts);
    for (size_t i = 1; i < mean.size(); ++i)
        mean[i] = std::max (mean[i], mean[i - 1]);

    makeDeviationCurve (mean, table.range, table.step, table.deviation, table.antiderivative);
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
