#include "OpAmpStage.h"

#include "dsp/analog/tables/TableLookup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double slewRateVoltsPerSecond = 1.3e7;  // 13 V/us
constexpr double dcBlockerOmega = 56.54866776461622; // 2 pi 9 Hz
// Below this input step the antiderivative difference quotient loses its
// precision, so the curve is read at the midpoint instead.
constexpr double adaaMinimumStepVolts = 1e-4;
constexpr float denormalFloor = 1e-25f;
} // namespace

void OpAmpStage::prepare (double sampleRate, bool blockDc, double supplyVolts)
{
    prepare (sampleRate, blockDc, opAmpTableFor (supplyVolts));
}

void OpAmpStage::prepare (double sampleRate, bool blockDc, const OpAmpTable& transferTable) noexcept
{
    table = &transferTable;
    slewLimitVolts = static_cast<float> (slewRateVoltsPerSecond / sampleRate);
    slewedInput = 0.0f;
    previousInput = 0.0;
    previousAntiderivativeKnown = false;
    inverseStep = 1.0 / table->step;
    dcBlockerOn = blockDc;
    const double w = dcBlockerOmega / sampleRate;
    dcCoeff = static_cast<float> (w / (w + 1.0));
    dcState = 0.0f;
}

double OpAmpStage::shape (double volts) noexcept
{
    if (std::isnan (volts))
        volts = 0.0;

    const double limit = slewLimitVolts;
    const double slewed = slewedInput + std::clamp (volts - slewedInput, -limit, limit);
    slewedInput = static_cast<float> (slewed);

    const double z = std::clamp (slewed, -table->range, table->range);
    const double p = previousInput;
    double deviation;
    if (std::abs (z - p) > adaaMinimumStepVolts)
    {
        // The reciprocal of the step is ready while the table is read.
        const double inverseInputStep = 1.0 / (z - p);
        // The antiderivative at p is usually left over from the last sample.
        if (! previousAntiderivativeKnown)
            previousAntiderivative = curveAt (table->antiderivative, p);
        const double az = curveAt (table->antiderivative, z);
        deviation = (az - previousAntiderivative) * inverseInputStep;
        previousAntiderivative = az;
        previousAntiderivativeKnown = true;
    }
    else
    {
        deviation = curveAt (table->deviation, 0.5 * (z + p));
        previousAntiderivativeKnown = false;
    }
    previousInput = z;
    return deviation + z; // the table holds output minus input
}

double OpAmpStage::curveAt (const std::vector<double>& curve, double volts) const noexcept
{
    return lookupTransferCurveByReciprocal (curve, table->range, inverseStep, volts);
}

float OpAmpStage::process (float x) noexcept
{
    double shaped = shape (x * voltsPerUnit) * unitsPerVolt;
    if (! std::isfinite (shaped))
        shaped = 0.0;
    float y = static_cast<float> (shaped);

    if (dcBlockerOn)
    {
        dcState += (y - dcState) * dcCoeff;
        y -= dcState;
    }
    return std::abs (y) < denormalFloor ? 0.0f : y;
}
