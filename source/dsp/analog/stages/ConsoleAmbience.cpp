#include "ConsoleAmbience.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float twoPiF = 2.0f * std::numbers::pi_v<float>;
constexpr float humAmplitude = 1e-4f;
constexpr float rippleHz = 100.0f;        // full-wave rectified 50 Hz mains
constexpr float chargeRecoveryPerSecond = 2.0f;
constexpr double tickSeconds = 0.001;
constexpr float supplyNoiseDepth = 0.02f;
constexpr float railNoiseDepth = 3e-4f;
} // namespace

void ConsoleAmbience::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    humPhase = 0.0;
    humHz = 50.0f;
    supplyDrift.configure (1, 1e-5f, -0.05f, 0.05f);
    mainsDrift.configure (2, 5e-5f, -0.004f, 0.004f);
    supplyNoise.reseed (3);
    sagEngine.seed (4);
    sagRatePerSecond = 0.011111111f; // one event per 90 s on average
    sagAmplitude = -0.00005f;
    sagDecaySeconds = 0.7f;
    tickCounter = 0;

    railNominal = 18.5f;
    railDriftSensitivity = 0.0005f;
    railLoadScale = 0.001f;
    rippleAmount = 0.00054054054f;
    rippleFilterAmount = 1.0f;
    charge = 1.0f;
    railNoise.reseed (11);

    // A host rate below 1 kHz would give a period of 0; tick every sample then.
    tickPeriodSamples = std::max (1u, static_cast<unsigned> (sampleRate * tickSeconds));
    chargeCoeff = static_cast<float> (chargeRecoveryPerSecond / sampleRate);
    rippleIncrement = static_cast<float> (rippleHz / sampleRate);
    // One-pole corner from 5 Hz (amount 0) to 50 Hz (amount 1).
    const float amount = std::clamp (rippleFilterAmount, 0.0f, 1.0f);
    const float w = static_cast<float> ((9.0f * amount + 1.0f) * 5.0f * twoPiF / sampleRate);
    rippleFilterCoeff = w / (w + 1.0f);
    // Sag events fade with the decay time, applied once per tick.
    sagDecayPerTick = static_cast<float> (std::exp (-(tickPeriodSamples / sampleRate) / sagDecaySeconds));
}

void ConsoleAmbience::process (float level) noexcept
{
    humPhase += (1.0 + mainsDrift.value) * humHz / sampleRate;
    if (humPhase >= 1.0)
        humPhase -= 1.0;
    const float theta = twoPiF * static_cast<float> (humPhase);
    const float hum = humAmplitude * (std::sin (theta) + 0.03f * std::sin (3.0f * theta) + 0.01f * std::sin (5.0f * theta));

    const float load = 0.5f * level + 0.05f;
    loadCurrent = load * railLoadScale;

    charge += (1.0f - charge) * chargeCoeff;

    ripplePhase += rippleIncrement;
    if (ripplePhase >= 1.0f)
        ripplePhase -= 1.0f;
    const float ripple = 1.4f * std::abs (std::sin (twoPiF * ripplePhase)) - 0.6f + 0.3f * std::sin (2.0f * twoPiF * ripplePhase + 0.5f);
    rippleFilterState += rippleFilterCoeff * (ripple - rippleFilterState);

    railVoltage = (1.0f + noiseFactor) * charge * railNominal - loadCurrent
                + (ripple - rippleFilterState) * rippleAmount + hum;

    if (++tickCounter >= tickPeriodSamples)
    {
        tickCounter = 0;
        millisecondTick();
    }
}

void ConsoleAmbience::millisecondTick() noexcept
{
    supplyDrift.advance();
    mainsDrift.advance();
    const float n = supplyNoiseDepth * supplyNoise.next();

    sag *= sagDecayPerTick;
    if (uniformDraw (sagEngine, 0.0f, 1.0f) < sagRatePerSecond * static_cast<float> (tickSeconds))
        sag = sagAmplitude * uniformDraw (sagEngine, 0.5f, 1.0f);

    supplyFactor = 1.0f + supplyDrift.value + n + sag;
    noiseFactor = railNoiseDepth * railNoise.next() + (supplyFactor - 1.0f) * railDriftSensitivity;
}
