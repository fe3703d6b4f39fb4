#include "StripDynamics.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float silenceFloor = 1e-7f;    // -140 dBFS: silence and denormals stay finite
constexpr float envelopeRestDb = -120.0f;
constexpr double minTimeMs = 0.05;       // keeps every coefficient finite
constexpr double fastAttackMs = 0.1;    // also the peak envelope's rise
constexpr double peakReleaseMs = 60.0;   // the peak envelope's fall
constexpr float slowestAttackMs = 7.0f;  // attack when no transient leads
constexpr float attackSpeedUpMs = 6.0f;  // down to 1 ms at 12 dB of lead
constexpr float transientLeadDb = 12.0f;
constexpr float autoReleaseFromMs = 2900.0f;
constexpr float kneeHalfWidthDb = 3.0f;  // 6 dB quadratic knee centred on the threshold
constexpr float limiterRatioFrom = 19.5f; // the top of the ratio knob limits
constexpr float limiterRatio = 1000.0f;
constexpr double gateAttackMs = 1.0;
constexpr double gateEnvReleaseMs = 32.0;
constexpr float minGateHysteresisDb = 1.0f;

// Automatic release: 60 ms near 0 dB of gain reduction, 400 ms at 6 dB,
// 2400 ms at 12 dB and more.
double autoReleaseMs (float gainDb) noexcept
{
    const float e = std::min (std::abs (gainDb) / 12.0f, 1.0f);
    return e < 0.5f ? 60.0 + 680.0 * e : 400.0 + 4000.0 * (e - 0.5f);
}
} // namespace

float StripDynamics::smoothingCoeff (double timeMs) const noexcept
{
    return dsp::onePoleCoeff (std::max (timeMs, minTimeMs) * 0.001, sampleRate);
}

float StripDynamics::programCoeff (double timeMs) noexcept
{
    // The time often repeats from sample to sample (a transient lead or a
    // gain change at its limit), and then so does the coefficient.
    if (timeMs != lastProgramTimeMs)
    {
        lastProgramTimeMs = timeMs;
        lastProgramCoeff = smoothingCoeff (timeMs);
    }
    return lastProgramCoeff;
}

void StripDynamics::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    compSlowEnvDb = envelopeRestDb;
    compFastEnvDb = envelopeRestDb;
    gateEnvDb = envelopeRestDb;
    gateOpen = false;
    gateGainDb = 0.0f;
    gateOutDb = 0.0f;
    compGainDb = 0.0f;

    lastProgramTimeMs = -1.0;
    peakReleaseCoeff = smoothingCoeff (peakReleaseMs);
    fastAttackCoeff = smoothingCoeff (fastAttackMs);
    gateEnvReleaseCoeff = smoothingCoeff (gateEnvReleaseMs);
    compFixedReleaseCoeff = smoothingCoeff (compReleaseMs);
    gateAttackCoeff = smoothingCoeff (gateFast ? fastAttackMs : gateAttackMs);
    gateReleaseCoeff = smoothingCoeff (gateReleaseMs);
}

void StripDynamics::update (const StripSettings& s) noexcept
{
    compOn = s.compOn;
    compFast = s.compFast;
    compReleaseMs = s.compRel;
    compThresholdDb = s.compThr - 20.0f - (s.compThrPull ? 20.0f : 0.0f);
    compRatio = std::max (s.compRatio >= limiterRatioFrom ? limiterRatio : s.compRatio, 1.0f);

    gateMode = s.gateMode;
    gateFast = s.gateFast;
    gateInvert = s.gateInv;
    gateReleaseMs = s.gateRel;
    gateThresholdDb = s.gateThr - 20.0f - (s.gateThrPull ? 30.0f : 0.0f);
    gateRangeDb = std::max (s.gateRange, 0.0f);
    gateHysteresisDb = std::max (s.gateHyst, 0.0f);

    compFixedReleaseCoeff = smoothingCoeff (compReleaseMs);
    gateAttackCoeff = smoothingCoeff (gateFast ? fastAttackMs : gateAttackMs);
    gateReleaseCoeff = smoothingCoeff (gateReleaseMs);
}

float StripDynamics::detectorLevelDb (float detector) noexcept
{
    return 20.0f * std::log10 (std::max (silenceFloor, std::abs (detector)));
}

float StripDynamics::processLevel (float levelDb) noexcept
{
    const float cg = compOn ? compressorGain (levelDb) : 0.0f;
    const float gg = gateMode != 0 ? gateGain (levelDb) : 0.0f;
    gateOutDb = gg;
    compGainDb = cg;
    return gg + cg;
}

float StripDynamics::compressorGain (float levelDb) noexcept
{
    compFastEnvDb += (levelDb > compFastEnvDb ? fastAttackCoeff : peakReleaseCoeff) * (levelDb - compFastEnvDb);

    float coeff;
    if (levelDb > compSlowEnvDb)
    {
        // A peak envelope that leads the level envelope marks a transient,
        // which gets a faster attack.
        if (compFast)
            coeff = fastAttackCoeff;
        else
        {
            const float lead = std::min (std::max (compFastEnvDb - compSlowEnvDb, 0.0f) / transientLeadDb, 1.0f);
            coeff = programCoeff (slowestAttackMs - attackSpeedUpMs * lead);
        }
    }
    else
        coeff = compReleaseMs >= autoReleaseFromMs ? programCoeff (autoReleaseMs (compGainDb)) : compFixedReleaseCoeff;
    compSlowEnvDb += coeff * (levelDb - compSlowEnvDb);

    const float over = compSlowEnvDb - compThresholdDb;
    const float slope = -(1.0f - 1.0f / compRatio);
    if (over <= -kneeHalfWidthDb)
        return 0.0f;
    if (over >= kneeHalfWidthDb)
        return slope * over;
    const float intoKnee = over + kneeHalfWidthDb;
    return slope * intoKnee * intoKnee / (4.0f * kneeHalfWidthDb);
}

float StripDynamics::gateGain (float levelDb) noexcept
{
    gateEnvDb += (levelDb > gateEnvDb ? gateAttackCoeff : gateEnvReleaseCoeff) * (levelDb - gateEnvDb);

    const float closeDb = gateThresholdDb - std::max (gateHysteresisDb, minGateHysteresisDb);
    if (gateEnvDb > gateThresholdDb)
        gateOpen = true;
    else if (gateEnvDb < closeDb)
        gateOpen = false;

    float target;
    if (gateInvert)
        target = gateOpen ? -gateRangeDb : 0.0f; // the key ducks the signal
    else if (gateOpen)
        target = 0.0f;
    else if (gateMode == 2)
        target = -gateRangeDb;
    else
        // Downward expansion 1:2 below the closing threshold, down to the range.
        target = std::min (0.0f, std::max (gateEnvDb - closeDb, -gateRangeDb));

    gateGainDb += (target > gateGainDb ? gateAttackCoeff : gateReleaseCoeff) * (target - gateGainDb);
    if (std::abs (gateGainDb) < dsp::denormalFloor)
        gateGainDb = 0.0f;
    return gateGainDb;
}
