// The strip's chain as stage loops over a run of samples; see ChannelStrip.h.
// Each loop does for every sample exactly what the chain does for one, so a
// run of any length gives the same output as the same samples one by one.
#include "ChannelStrip.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace
{
constexpr float twoPiF = 6.2831855f;

// The same gain for every sample: the exponential in double costs a fraction
// of the float power and gives the same value up to float rounding.
float dbToGainPerSample (float db) noexcept
{
    return static_cast<float> (std::exp (std::numbers::ln10 * static_cast<double> (db / 20.0f)));
}

// 32-bit linear congruential generator; returns the new state.
int32_t nextLcg (int32_t seed) noexcept
{
    return static_cast<int32_t> (static_cast<uint32_t> (seed) * 1664525u + 1013904223u);
}

// Maps a generator state to -1 .. 1.
float lcgToUnit (int32_t seed) noexcept { return static_cast<float> (seed) / 2147483648.0f; }

constexpr float hissLevel = 5.2e-8f;
constexpr float outputNoiseLevel = 3.9e-6f;
constexpr float toneLevel = 6.4e-6f;
constexpr float activityThreshold = 1e-4f; // about -80 dBFS
constexpr float autoGainCoeff = 0.0006f;   // about 35 ms at 48 kHz
constexpr float denormalGuard = 1e-25f;
// +80 dBFS: far beyond any real signal, small enough that no gain stage of the
// chain can overflow a float.
constexpr float maxInputMagnitude = 1e4f;

// Non-finite samples read as silence and absurd ones are limited, so that a
// broken upstream plug-in cannot push the chain's states out of range.
float sanitiseInput (float x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, -maxInputMagnitude, maxInputMagnitude) : 0.0f;
}

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

void ChannelStrip::beginChunk (StripChunk& c, const float* input, const float* key, int n) noexcept
{
    c.stale = false;
    advanceGenerators (c, n);
    processInputAmplifier (c, input, n);
    addHiss (c, n);

    if (filters.hpfOn)
        for (int i = 0; i < n; ++i)
            c.audio[at (i)] = static_cast<float> (filters.highPass.process (c.audio[at (i)]));
    if (filters.lpfOn)
        for (int i = 0; i < n; ++i)
            c.audio[at (i)] = static_cast<float> (filters.lowPass.process (c.audio[at (i)]));

    if (! eqSidechain && eqPreDyn)
        equaliseAudio (c, 0, n);
    measureDetector (c, key, n);
}

// Everything that runs the same whatever the audio: the gain smoothers, the
// ambience, the 100 Hz tone and the output's noise generator.
void ChannelStrip::advanceGenerators (StripChunk& c, int n) noexcept
{
    const float k = smoothingCoeff;
    for (int i = 0; i < n; ++i)
    {
        inputGain += (inputGainTarget - inputGain) * k;
        faderGain += (faderGainTarget - faderGain) * k;
        trimGain += (trimGainTarget - trimGain) * k;
        c.inputGain[at (i)] = inputGain;
        c.faderGain[at (i)] = faderGain;
        c.trimGain[at (i)] = trimGain;
    }

    for (int i = 0; i < n; ++i)
    {
        const ConsoleAmbience::Frame frame = ambience.advance();
        c.humWave[at (i)] = frame.humWave;
        c.supplyVolts[at (i)] = frame.supplyVolts;
        c.rippleVolts[at (i)] = frame.rippleVolts;
    }

    for (int i = 0; i < n; ++i)
    {
        const float lastTonePhase = toneOscPhase;
        toneOscPhase += toneOscIncrement;
        if (toneOscPhase > twoPiF)
            toneOscPhase -= twoPiF;
        // The float phase's steps are exact in double; they change only where
        // the phase crosses a power of two or wraps.
        tonePhasor.advance (static_cast<double> (toneOscPhase) - lastTonePhase, toneOscPhase);
        c.tone[at (i)] = toneLevel * static_cast<float> (tonePhasor.sine);
        noiseSeed = nextLcg (noiseSeed);
        c.noise[at (i)] = lcgToUnit (noiseSeed) * outputNoiseLevel;
    }
}

void ChannelStrip::processInputAmplifier (StripChunk& c, const float* input, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        c.audio[at (i)] = sanitiseInput (input[i]) * padIn * phaseSign;

    if (lineSelected)
    {
        // The line amplifier goes before the gain: the line gain sets the level.
        for (int i = 0; i < n; ++i)
            c.audio[at (i)] = lineAmp.process (c.audio[at (i)]) * c.inputGain[at (i)];
    }
    else
    {
        // The microphone amplifier goes after the transformer's low-pass; the
        // gain t drives the amplifier and is divided out again, so it changes
        // the drive but not the small-signal level.
        for (int i = 0; i < n; ++i)
        {
            const float x = c.audio[at (i)];
            float y = transformer.process (x);
            if (! std::isfinite (y))
            {
                // Restart the core and let this one sample bypass it.
                transformer.reset();
                y = x;
            }
            if (std::abs (y) < denormalGuard)
                y = 0.0f; // keeps the low-pass below out of denormals
            transformerLowpass += (y - transformerLowpass) * transformerLowpassCoeff;
            c.audio[at (i)] = transformerLowpass;
        }
        for (int i = 0; i < n; ++i)
        {
            const float t = 0.1f * c.inputGain[at (i)];
            c.audio[at (i)] = micAmp.process (c.audio[at (i)] * t) / t;
        }
    }
}

void ChannelStrip::addHiss (StripChunk& c, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = c.audio[at (i)] * padOut;
        hissSeed = nextLcg (hissSeed);
        const float hissSample = lcgToUnit (hissSeed);
        hissLowpass += (hissSample - hissLowpass) * 0.0045f;
        c.audio[at (i)] = x + (5.0f * hissLowpass + 0.78f * hissSample) * hissLevel * (lineSelected ? c.inputGain[at (i)] : 1.0f);
    }
}

// The detector's level in c.levelDb, from the key or the audio, through the
// equaliser when it sits in the side-chain (which runs even while the
// dynamics are off, so that its state is current when they come on).
void ChannelStrip::measureDetector (StripChunk& c, const float* key, int n) noexcept
{
    const bool dynamicsOn = compOn || gateMode != 0;
    const bool sidechainEq = eqOn && eqSidechain;
    if (! dynamicsOn && ! sidechainEq)
        return;

    for (int i = 0; i < n; ++i)
        c.levelDb[at (i)] = gateKey ? (key != nullptr ? sanitiseInput (key[i]) : 0.0f) : c.audio[at (i)];
    if (sidechainEq)
        eq.processBlock (c.levelDb.data(), n);
    if (dynamicsOn)
        for (int i = 0; i < n; ++i)
            c.levelDb[at (i)] = StripDynamics::detectorLevelDb (c.levelDb[at (i)]);
}

void ChannelStrip::runDynamics (StripChunk& c, int from, int n) noexcept
{
    if (compOn || gateMode != 0)
    {
        for (int i = from; i < from + n; ++i)
        {
            c.gainDb[at (i)] = dynamics.processLevel (c.levelDb[at (i)]);
            c.compDb[at (i)] = activeCompGainDb (dynamics);
            c.gateDb[at (i)] = activeGateGainDb (dynamics);
        }
    }
    else
    {
        const float compDb = activeCompGainDb (dynamics), gateDb = activeGateGainDb (dynamics);
        for (int i = from; i < from + n; ++i)
        {
            c.gainDb[at (i)] = 0.0f;
            c.compDb[at (i)] = compDb;
            c.gateDb[at (i)] = gateDb;
        }
    }
    std::copy_n (c.compDb.begin() + from, n, c.appliedCompDb.begin() + from);
}

// Linked: both strips apply the deeper compressor and the deeper gate/expander
// gain of the pair, while each detector keeps its own signal.
void ChannelStrip::linkGains (StripChunk& c, const float* partnerCompDb, const float* partnerGateDb, int from, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto i = at (from + j);
        const float cg = std::min (partnerCompDb[j], c.compDb[i]);
        c.appliedCompDb[i] = cg;
        c.gainDb[i] = std::min (partnerGateDb[j], c.gateDb[i]) + cg;
    }
}

void ChannelStrip::processOutputStages (StripChunk& c, int from, int n) noexcept
{
    applyDynamicsGain (c, from, n);
    applyMakeup (c, from, n);
    if (! eqSidechain && ! eqPreDyn)
        equaliseAudio (c, from, n);
    processOutputAmplifier (c, from, n);
    mixConsoleOutput (c, from, n);
}

void ChannelStrip::applyDynamicsGain (StripChunk& c, int from, int n) noexcept
{
    for (int i = from; i < from + n; ++i)
    {
        const float g = c.gainDb[at (i)];
        if (g != 0.0f)
            c.audio[at (i)] = c.audio[at (i)] * dbToGainPerSample (g);
    }
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = vcaColour.process (c.audio[at (i)], c.gainDb[at (i)]);
}

void ChannelStrip::applyMakeup (StripChunk& c, int from, int n) noexcept
{
    if (! autoGain)
    {
        for (int i = from; i < from + n; ++i)
            c.audio[at (i)] = c.audio[at (i)] * makeupGain;
        return;
    }
    for (int i = from; i < from + n; ++i)
    {
        autoGainDb += (-c.appliedCompDb[at (i)] - autoGainDb) * autoGainCoeff;
        if (std::abs (autoGainDb) < denormalGuard)
            autoGainDb = 0.0f; // settled; keeps it out of denormals
        c.appliedCompDb[at (i)] = autoGainDb + makeupDb; // the makeup in dB from here on
    }
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = c.audio[at (i)] * dbToGainPerSample (c.appliedCompDb[at (i)]);
}

// The equaliser (when switched in) and the amplifier after it, which runs
// even with the equaliser switched out.
void ChannelStrip::equaliseAudio (StripChunk& c, int from, int n) noexcept
{
    if (eqOn)
        eq.processBlock (c.audio.data() + from, n);
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = eqAmp.process (c.audio[at (i)]);
}

void ChannelStrip::processOutputAmplifier (StripChunk& c, int from, int n) noexcept
{
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = outputAmp.process (c.audio[at (i)] * c.faderGain[at (i)]) * c.trimGain[at (i)];
}

// Adds what the console itself contributes to the output: a little low-end
// bloom, hum and a 100 Hz tone while signal flows, rail sag and a constant
// noise floor.
void ChannelStrip::mixConsoleOutput (StripChunk& c, int from, int n) noexcept
{
    for (int i = from; i < from + n; ++i)
    {
        const float x = c.audio[at (i)];
        outputLowpass += (x - outputLowpass) * outputLowpassCoeff;
        const float y = x + 0.003f * outputLowpass;

        const float a = std::abs (y);
        const float b = a > activityThreshold ? 1.0f : 0.0f;
        const float rate = b > activity ? 0.02f : 0.0003f; // quick to rise, slow to fall
        activity += (b - activity) * rate;
        if (activity < denormalGuard)
            activity = 0.0f; // settled; keeps it out of denormals

        const ConsoleAmbience::Frame frame { c.humWave[at (i)], c.supplyVolts[at (i)], c.rippleVolts[at (i)] };
        const float railVoltage = ambience.loadedRailVoltage (frame, a);
        const float hum = frame.humWave * humLevel * activity;
        const float sag = (1.0f + 0.4f * (railVoltage - ambience.railNominal) / ambience.railNominal) * y;
        c.audio[at (i)] = hum + sag + c.tone[at (i)] * activity + c.noise[at (i)];
    }
}
