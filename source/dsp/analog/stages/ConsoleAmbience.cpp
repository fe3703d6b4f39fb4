#include "ConsoleAmbience.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
using dsp::twoPi;
using dsp::twoPiF;
constexpr float rippleHz = 100.0f;        // full-wave rectified 50 Hz mains
constexpr float chargeRecoveryPerSecond = 2.0f;
constexpr double tickSeconds = 0.001;
constexpr float supplyNoiseDepth = 0.02f;
constexpr float railNoiseDepth = 3e-4f;
const double cosHalfRadian = std::cos (0.5);
const double sinHalfRadian = std::sin (0.5);
} // namespace

float humWaveform (double s) noexcept
{
    // sin 3x and sin 5x as polynomials in s = sin x.
    const double s2 = s * s;
    const double third = s * (3.0 - 4.0 * s2);
    const double fifth = s * (5.0 - 20.0 * s2 + 16.0 * s2 * s2);
    return static_cast<float> (s + 0.03 * third + 0.01 * fifth);
}

void ConsoleAmbience::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    humPhase = 0.0;
    humPhasor = {};
    ripplePhasor = {};
    supplyDrift.configure (1, 1e-5f, -0.05f, 0.05f);
    mainsDrift.configure (2, 5e-5f, -0.004f, 0.004f);
    supplyNoise.reseed (3);
    sagEngine.seed (4);
    tickCounter = 0;
    charge = 1.0f;
    railNoise.reseed (11);

    // A host rate below 1 kHz would give a period of 0; tick every sample then.
    tickPeriodSamples = std::max (1u, static_cast<unsigned> (sampleRate * tickSeconds));
    chargeCoeff = static_cast<float> (chargeRecoveryPerSecond / sampleRate);
    rippleIncrement = static_cast<float> (rippleHz / sampleRate);
    // The ripple's one-pole filter.
    const float w = static_cast<float> (rippleFilterHz * twoPiF / sampleRate);
    rippleFilterCoeff = w / (w + 1.0f);
    // Sag events fade with the decay time, applied once per tick.
    sagDecayPerTick = static_cast<float> (std::exp (-(tickPeriodSamples / sampleRate) / sagDecaySeconds));
}

void ConsoleAmbience::process (float level) noexcept
{
    loadedRail = loadedRailVoltage (advance(), level);
}

ConsoleAmbience::Frame ConsoleAmbience::advance() noexcept
{
    Frame frame;
    advanceToTick (&frame, 1);
    return frame;
}

void ConsoleAmbience::advanceRun (Frame* frames, int n) noexcept
{
    for (int i = 0; i < n;)
        i += advanceToTick (frames + i, n - i);
}

int ConsoleAmbience::advanceToTick (Frame* frames, int n) noexcept
{
    const auto untilTick = tickCounter < tickPeriodSamples ? tickPeriodSamples - tickCounter : 1u;
    const int count = static_cast<int> (std::min (static_cast<unsigned> (n), untilTick));

    // The hum's step changes only at a tick. The states are local copies,
    // which the stores to frames cannot alias, so they stay in registers.
    const double humStep = (1.0 + mainsDrift.value) * humHz / sampleRate;
    double hum = humPhase;
    SinePhasor humRotation = humPhasor;
    float charged = charge;
    float ripple = ripplePhase;
    SinePhasor rippleRotation = ripplePhasor;
    float rippleFiltered = rippleFilterState;
    const float supplyScale = 1.0f + noiseFactor;
    for (int i = 0; i < count; ++i)
    {
        hum += humStep;
        if (hum >= 1.0)
            hum -= 1.0;
        // The step changes at every millisecond tick, which keeps the phasor exact.
        humRotation.advance (twoPi * humStep, twoPi * hum);
        Frame& frame = frames[i];
        frame.humWave = humWaveform (humRotation.sine);

        charged += (1.0f - charged) * chargeCoeff;

        const float lastRipplePhase = ripple;
        ripple += rippleIncrement;
        if (ripple >= 1.0f)
            ripple -= 1.0f;
        // The float phase's steps are exact in double; they change only where
        // the phase crosses a power of two or wraps.
        rippleRotation.advance (twoPi * (static_cast<double> (ripple) - lastRipplePhase), twoPi * ripple);
        const double s = rippleRotation.sine, c = rippleRotation.cosine;
        // sin (2 theta + 0.5) from sin and cos of theta.
        const double secondHarmonic = 2.0 * s * c * cosHalfRadian + (c * c - s * s) * sinHalfRadian;
        const float rippleWave = static_cast<float> (1.4 * std::abs (s) - 0.6 + 0.3 * secondHarmonic);
        rippleFiltered += rippleFilterCoeff * (rippleWave - rippleFiltered);

        frame.supplyVolts = supplyScale * charged * railNominal;
        frame.rippleVolts = (rippleWave - rippleFiltered) * rippleAmount;
    }
    humPhase = hum;
    humPhasor = humRotation;
    charge = charged;
    ripplePhase = ripple;
    ripplePhasor = rippleRotation;
    rippleFilterState = rippleFiltered;

    tickCounter += static_cast<unsigned> (count);
    if (tickCounter >= tickPeriodSamples)
    {
        tickCounter = 0;
        millisecondTick();
    }
    return count;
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

template <typename Other, typename Visit>
void ConsoleAmbience::visitFrameState (Other& other, Visit visit)
{
    visit (sampleRate, other.sampleRate);
    visit (humPhase, other.humPhase);
    visit (mainsDrift.value, other.mainsDrift.value);
    visit (humPhasor, other.humPhasor);
    visit (charge, other.charge);
    visit (chargeCoeff, other.chargeCoeff);
    visit (ripplePhase, other.ripplePhase);
    visit (rippleIncrement, other.rippleIncrement);
    visit (ripplePhasor, other.ripplePhasor);
    visit (rippleFilterState, other.rippleFilterState);
    visit (rippleFilterCoeff, other.rippleFilterCoeff);
    visit (noiseFactor, other.noiseFactor);
    visit (tickCounter, other.tickCounter);
    visit (tickPeriodSamples, other.tickPeriodSamples);
}

namespace
{
template <typename T>
bool sameBits (const T& x, const T& y) noexcept
{
    return dsp::sameBits (x, y);
}

bool sameBits (const SinePhasor& x, const SinePhasor& y) noexcept { return x.sameBitsAs (y); }
} // namespace

bool ConsoleAmbience::inStepWith (ConsoleAmbience& other) noexcept
{
    bool same = true;
    visitFrameState (other, [&same] (const auto& x, const auto& y) { same = same && sameBits (x, y); });
    return same;
}

void ConsoleAmbience::advancePair (ConsoleAmbience& a, ConsoleAmbience& b, Frame* framesA, Frame* framesB, int n) noexcept
{
    int i = 0;
    if (b.inStepWith (a))
    {
        bool inStep = true;
        while (inStep && i < n)
        {
            const int count = a.advanceToTick (framesA + i, n - i);
            std::copy_n (framesA + i, count, framesB + i);
            i += count;
            if (a.tickCounter != 0)
                continue;
            // a ticked: so does b, which stays in step only if its draws
            // gave what a's gave.
            b.millisecondTick();
            inStep = sameBits (b.mainsDrift.value, a.mainsDrift.value) && sameBits (b.noiseFactor, a.noiseFactor);
        }
        // b has followed a between its ticks: it takes a's frame state, apart
        // from its own tick results.
        const float mainsDriftB = b.mainsDrift.value, noiseFactorB = b.noiseFactor;
        b.visitFrameState (a, [] (auto& x, const auto& y) { x = y; });
        b.mainsDrift.value = mainsDriftB;
        b.noiseFactor = noiseFactorB;
    }
    a.advanceRun (framesA + i, n - i);
    b.advanceRun (framesB + i, n - i);
}
