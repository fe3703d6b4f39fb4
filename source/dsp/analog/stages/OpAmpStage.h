#pragma once

#include "dsp/DspMath.h"
#include "dsp/analog/tables/OpAmpTable.h"
#include "dsp/analog/tables/TableLookup.h"

#include <cmath>

// One op-amp gain stage of the console: the digital sample becomes volts,
// passes a 13 V/us slew limiter, the +-24 V input range and the follower's
// static transfer curve (with first-order antiderivative anti-aliasing),
// becomes a sample again and optionally loses its DC.
class OpAmpStage
{
public:
    // Binds the shared table for the supply (building it on first use, so
    // never on the audio thread) and clears the state.
    void prepare (double sampleRate, bool blockDc, double supplyVolts);
    // The same with a given transfer table, which must outlive the stage.
    void prepare (double sampleRate, bool blockDc, const OpAmpTable& transferTable) noexcept;

    // Inline: the strip runs eleven of these per sample.
    float process (float x) noexcept
    {
        double shaped = shape (x * voltsPerUnit) * unitsPerVolt;
        if (! std::isfinite (shaped))
            shaped = 0.0;
        return finish (static_cast<float> (shaped));
    }

    // The DC blocker and the denormal floor, for the shaped output y.
    float finish (float y) noexcept
    {
        if (dcBlockerOn)
        {
            dcState += (y - dcState) * dcCoeff;
            y -= dcState;
        }
        return std::abs (y) < dsp::denormalFloor ? 0.0f : y;
    }

    // Slew limiter, clip and anti-aliased transfer curve: volts in, volts out.
    // A NaN input counts as 0 V, so that no state ever becomes NaN.
    double shape (double volts) noexcept
    {
        // Usually the input is neither slew-limited nor clipped and passes as
        // it is; the limiter would give the same value up to the last bit.
        double z = volts;
        if (std::abs (volts - slewedInput) <= slewLimitVolts && std::abs (volts) <= rangeVolts) [[likely]]
            slewedInput = static_cast<float> (volts);
        else
            z = limitInput (volts);

        const double p = previousInput;
        previousInput = z;
        const double inputStep = z - p;
        if (std::abs (inputStep) > adaaMinimumStepVolts)
        {
            // The reciprocal of the step is ready while the table is read.
            const double inverseInputStep = 1.0 / inputStep;
            // The antiderivative at p is usually left over from the last sample.
            const double ap = previousAntiderivativeKnown ? previousAntiderivative : antiderivativeAt (p);
            const double az = antiderivativeAt (z);
            previousAntiderivative = az;
            previousAntiderivativeKnown = true;
            return (az - ap) * inverseInputStep + z; // the table holds output minus input
        }
        // Below the minimum step the difference quotient loses its precision,
        // so the curve is read at the midpoint instead.
        previousAntiderivativeKnown = false;
        return deviationAt (0.5 * (z + p)) + z;
    }

    // Below this step the difference quotient loses its precision.
    static constexpr double adaaMinimumStepVolts = 1e-4;
    static constexpr double voltsPerUnit = 3.472;
    static constexpr double unitsPerVolt = 0.28801843317972353; // 1 / 3.472

private:
    friend class OpAmpStagePair;
    friend struct OpAmpEightLanes;
    friend class OpAmpCommonPath;

    // Slew limiter and clip for an input that needs them (or is NaN); returns
    // the clipped input.
    double limitInput (double volts) noexcept;

    double rangeVolts = OpAmpTable::defaultRangeVolts; // the table's input range
    TransferCurveReader deviationAt;      // the table's curves, volts in
    TransferCurveReader antiderivativeAt;
    float slewLimitVolts = 0.0f; // largest change per sample
    float slewedInput = 0.0f;    // volts
    double previousInput = 0.0;  // last clipped input, volts
    double previousAntiderivative = 0.0; // table antiderivative at previousInput, when known
    bool previousAntiderivativeKnown = false;
    bool dcBlockerOn = false;
    float dcCoeff = 0.0f;
    float dcState = 0.0f;
};
