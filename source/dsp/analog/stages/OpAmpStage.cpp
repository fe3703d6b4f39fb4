/*
 * Prepares an op-amp stage from its transfer table and sample rate, resetting all running state,
 * and limits each input by slew rate and then by the table's range.
 */
#include "OpAmpStage.h"

#include <algorithm>

namespace
{
constexpr double slewRateVoltsPerSecond = 1.3e7;  // 13 V/us
constexpr double dcBlockerOmega = 56.54866776461622; // 2 pi 9 Hz
} // namespace

void OpAmpStage::prepare (double sampleRate, bool blockDc, double supplyVolts)
{
    prepare (sampleRate, blockDc, opAmpTableFor (supplyVolts));
}

void OpAmpStage::prepare (double sampleRate, bool blockDc, const OpAmpTable& transferTable) noexcept
{
    rangeVolts = transferTable.range;
    deviationAt = TransferCurveReader (transferTable.deviation, transferTable.range, transferTable.step);
    antiderivativeAt = TransferCurveReader (transferTable.antiderivative, transferTable.range, transferTable.step);
    // Volts per sample: at 48 kHz, 1.3e7 / 48000 ≈ 271 V.
    slewLimitVolts = static_cast<float> (slewRateVoltsPerSecond / sampleRate);
    slewedInput = 0.0f;
    previousInput = 0.0;
    previousAntiderivativeKnown = false;
    dcBlockerOn = blockDc;
    const double w = dcBlockerOmega / sampleRate;
    dcCoeff = static_cast<float> (w / (w + 1.0));
    dcState = 0.0f;
}

double OpAmpStage::limitInput (double volts) noexcept
{
    // A NaN would otherwise stick in slewedInput for good.
    if (std::isnan (volts))
        volts = 0.0;
    const double limit = slewLimitVolts;
    // The slewed value is stored before the range clamp, so clipping never holds back the slew
    // state.
    const double slewed = slewedInput + std::clamp (volts - slewedInput, -limit, limit);
    slewedInput = static_cast<float> (slewed);
    return std::clamp (slewed, -rangeVolts, rangeVolts);
}
