/*
 * Builds the shared gain-cell curves by sweeping a simulated PccnVca at each of six gain
 * reductions. It bins the outputs by input with TransferSweepBins and turns each mean curve into a
 * deviation table and its integral with makeDeviationCurve. instance builds the set once and then
 * returns that one copy.
 */
#include "VcaTableSet.h"

#include "PccnVca.h"
#include "TableLookup.h"
#include "TransferCurve.h"
#include "TransferSweep.h"

#include <algorithm>
#include <cmath>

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
    // A function-local static: the first caller builds it, concurrent first callers wait, and
    // later calls return at once.
    static const VcaTableSet set = [] {
        VcaTableSet built;
        buildVcaTableSet (built);
        return built;
    }();
    return set;
}

namespace
{
constexpr double simulationRateHz = 48000.0;
constexpr int settlingSamples = 4000;
// Up to 8, down to -8, back up to 8 and home to 0: every bin inside ±8 gets rising and falling
// samples alike, 180000 samples in all.
constexpr SweepRamp sweep[] { { 0.0, 8.0, 30000 }, { 8.0, -8.0, 60000 }, { -8.0, 8.0, 60000 }, { 8.0, 0.0, 30000 } };
// More gain reduction drives the cell harder, up to this amount.
constexpr double largestDrivenReductionDb = 24.0;
// Outputs this small are solver noise around zero.
constexpr double noiseFloor = 1e-25;
} // namespace

void buildVcaTableSet (VcaTableSet& set)
{
    set.range = VcaTableSet::defaultRange;
    set.step = 2.0 * set.range / (VcaTableSet::pointCount - 1);
    set.gainReductionPointsDb = { 0.0, 5.0, 10.0, 15.0, 20.0, 24.0 };

    kivpccn::PccnVca vca;
    vca.prepare (simulationRateHz);
    // Off for the sweep, so the measured curve keeps its DC part.
    vca.dcBlockerOn = false;

    for (size_t p = 0; p < set.gainReductionPointsDb.size(); ++p)
    {
        const auto gainChangeDb = static_cast<float> (-set.gainReductionPointsDb[p]);
        // The stage hands samples to the cell in single precision, as the strip does.
        auto driveCell = [&] (double input) {
            // For 10 dB of reduction the drive is 10 * 0.06 + 1 = 1.6 and the output gain is
            // outputGainBase / 1.6; past 24 dB the drive stays at 2.44.
            vca.drive = std::min (largestDrivenReductionDb, static_cast<double> (std::abs (gainChangeDb))) * vca.driveScale + 1.0;
            vca.outputGain = vca.outputGainBase / vca.drive;
            return vca.process (static_cast<float> (input)) * vca.outputGain;
        };

        // 4000 samples at input 0 let the cell settle before the sweep; a non-finite output clears
        // the blocker state.
        for (int k = 0; k < settlingSamples; ++k)
            if (! std::isfinite (driveCell (0.0)))
                vca.dcBlockerState = 0.0;

        TransferSweepBins bins (VcaTableSet::pointCount, set.range, set.step);
        for (const SweepRamp& ramp : sweep)
        {
            for (int k = 0; k < ramp.samples; ++k)
            {
                const double input = ramp.inputAt (k);
                double output = driveCell (input);
                if (! std::isfinite (output))
                {
                    vca.dcBlockerState = 0.0;
                    output = 0.0;
                }
                // Inputs outside every bin still step the cell; they are only left out of the
                // bins.
                const int bin = bins.binOf (input);
                if (bin < 0)
                    continue;
                if (std::abs (output) < noiseFloor)
                    output = 0.0;
                // Rounded to float like the strip's samples; a value that overflows float is
                // dropped rather than binned.
                const auto stored = static_cast<float> (output);
                if (std::isfinite (stored))
                    bins.add (bin, stored);
            }
        }
        makeDeviationCurve (bins.meanCurve (0.0), set.range, set.step, set.tables[p], set.antiderivatives[p]);
    }
}
