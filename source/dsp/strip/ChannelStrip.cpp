#include "ChannelStrip.h"

#include "EqBandSettings.h"
#include "dsp/analog/tables/SharedTables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr float twoPiF = 6.2831855f;

// One-pole smoothing coefficient for a time constant in seconds.
float onePoleCoeff (double seconds, double rate) noexcept
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (seconds * rate)));
}

float dbToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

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

constexpr float padDownGain = 0.0316228f; // -30 dB before the input stage
constexpr float padUpGain = 31.6228f;     // +30 dB after it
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
} // namespace

void ChannelStrip::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // The first prepare of the process builds the shared tables side by side
    // instead of one after the other as the stages below ask for them.
    prepareSharedTables();
    ambience.prepare (sampleRate);
    transformer.prepare (sampleRate);
    micAmp.prepare (sampleRate, false, 19.0);
    lineAmp.prepare (sampleRate, false, 16.0);
    eqAmp.prepare (sampleRate, false, 19.0);
    outputAmp.prepare (sampleRate, true, 16.0);

    smoothingCoeff = onePoleCoeff (0.01, sampleRate);
    toneOscIncrement = static_cast<float> (twoPi * 100.0 / sampleRate);
    tonePhasor = {};
    outputLowpassCoeff = onePoleCoeff (0.18, sampleRate);
    transformerLowpassCoeff = static_cast<float> (std::clamp (1.0 - (48000.0 / sampleRate) * 0.028, 0.0, 1.0));

    // The VCA colour takes the shared gain-reduction tables here.
    vcaColour.prepare (VcaTableSet::instance());
    dynamics.prepare (sampleRate);
    eq.prepare (sampleRate);
    filters.prepare (sampleRate);
    latencySamples = 0;
}

void ChannelStrip::update (const StripSettings& s) noexcept
{
    settings = s;
    stereoLink = s.linkMode == 1;
    inputGainTarget = dbToGain (s.lineSelected ? s.lineGain : s.inGain);
    phaseSign = s.phase ? -1.0f : 1.0f;
    padIn = s.inPad ? padDownGain : 1.0f;
    padOut = s.inPad ? padUpGain : 1.0f;

    // Switching between microphone and line changes the gain at once.
    if (s.lineSelected != lineSelected)
        inputGain = inputGainTarget;
    lineSelected = s.lineSelected;

    faderGainTarget = dbToGain (s.fader);
    trimGainTarget = dbToGain (s.outTrim);

    filters.setHighPass (s.hpfHz, s.hpfOn);
    filters.setLowPass (s.lpfHz, s.lpfOn);

    compOn = s.compOn;
    gateMode = s.gateMode;
    gateKey = s.gateKey;
    dynamics.update (s);

    makeupDb = s.compMkp;
    autoGain = s.compAuto;
    makeupGain = dbToGain (s.compMkp);

    eqOn = s.eqOn;
    eqSidechain = s.eqSidechain;
    eqPreDyn = s.eqPreDyn;
    const auto bands = eqBandsForSettings (s);
    for (int i = 0; i < EqAmpChain::bandCount; ++i)
        eq.setBand (i, bands[static_cast<size_t> (i)]);
}

float ChannelStrip::processSample (float x, float key) noexcept
{
    const float c = smoothingCoeff;
    inputGain += (inputGainTarget - inputGain) * c;
    faderGain += (faderGainTarget - faderGain) * c;
    trimGain += (trimGainTarget - trimGain) * c;

    x = sanitiseInput (x);
    key = sanitiseInput (key);

    x = x * padIn * phaseSign;

    if (lineSelected)
    {
        // The line amplifier goes before the gain: the line gain sets the level.
        x = lineAmp.process (x);
        x = x * inputGain;
    }
    else
    {
        // The microphone amplifier goes after the transformer's low-pass; the
        // gain t drives the amplifier and is divided out again, so it changes
        // the drive but not the small-signal level.
        const float t = 0.1f * inputGain;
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
        x = micAmp.process (transformerLowpass * t) / t;
    }
    x = x * padOut;

    hissSeed = nextLcg (hissSeed);
    const float hissSample = lcgToUnit (hissSeed);
    hissLowpass += (hissSample - hissLowpass) * 0.0045f;
    x += (5.0f * hissLowpass + 0.78f * hissSample) * hissLevel * (lineSelected ? inputGain : 1.0f);

    x = filters.processSample (x);

    if (! eqSidechain && eqPreDyn)
        x = equaliseAudio (x);

    float detector = gateKey ? key : x;
    if (eqOn && eqSidechain)
        detector = eq.process (detector);
    float g = (compOn || gateMode != 0) ? dynamics.processSample (detector) : 0.0f;
    float cg = activeCompGainDb (dynamics);

    // Linked: both strips apply the deeper compressor and the deeper
    // gate/expander gain of the pair, while each detector keeps its own signal.
    if (stereoLink && partner != nullptr)
    {
        cg = std::min (activeCompGainDb (partner->dynamics), cg);
        g = std::min (activeGateGainDb (partner->dynamics), activeGateGainDb (dynamics)) + cg;
    }

    if (g != 0.0f)
        x = x * dbToGainPerSample (g);
    x = vcaColour.process (x, g);

    float m = makeupGain;
    if (autoGain)
    {
        autoGainDb += (-cg - autoGainDb) * autoGainCoeff;
        if (std::abs (autoGainDb) < denormalGuard)
            autoGainDb = 0.0f; // settled; keeps it out of denormals
        m = dbToGainPerSample (autoGainDb + makeupDb);
    }
    x = x * m;

    if (! eqSidechain && ! eqPreDyn)
        x = equaliseAudio (x);

    x = x * faderGain;
    x = outputAmp.process (x);
    x = x * trimGain;

    x = mixConsoleOutput (x);
    if (std::isfinite (x))
        return x;
    restartAfterFault();
    return 0.0f;
}

// A non-finite output means some state of the chain has gone non-finite and
// would keep the channel silent from now on: start afresh as a new strip with
// the present rate, settings and partner. The strip is a heap-free value and
// the tables are already built, so this allocates nothing.
void ChannelStrip::restartAfterFault() noexcept
{
    const StripSettings lastSettings = settings;
    ChannelStrip* const linkedPartner = partner;
    const double rate = sampleRate;
    // Rebuilt in place: the strip is too large for a temporary on an audio
    // thread's stack.
    std::destroy_at (this);
    std::construct_at (this);
    partner = linkedPartner;
    prepare (rate);
    update (lastSettings);
}

// Adds what the console itself contributes to the output: a little low-end
// bloom, hum and a 100 Hz tone while signal flows, rail sag and a constant
// noise floor.
float ChannelStrip::mixConsoleOutput (float x) noexcept
{
    outputLowpass += (x - outputLowpass) * outputLowpassCoeff;
    const float y = x + 0.003f * outputLowpass;

    const float a = std::abs (y);
    const float b = a > activityThreshold ? 1.0f : 0.0f;
    const float rate = b > activity ? 0.02f : 0.0003f; // quick to rise, slow to fall
    activity += (b - activity) * rate;
    if (activity < denormalGuard)
        activity = 0.0f; // settled; keeps it out of denormals

    ambience.process (a);
    const float hum = ambience.humWave * humLevel * activity;
    const float sag = (1.0f + 0.4f * (ambience.railVoltage - ambience.railNominal) / ambience.railNominal) * y;

    const float lastTonePhase = toneOscPhase;
    toneOscPhase += toneOscIncrement;
    if (toneOscPhase > twoPiF)
        toneOscPhase -= twoPiF;
    // The float phase's steps are exact in double; they change only where the
    // phase crosses a power of two or wraps.
    tonePhasor.advance (static_cast<double> (toneOscPhase) - lastTonePhase, toneOscPhase);
    const auto tone = static_cast<float> (tonePhasor.sine);
    noiseSeed = nextLcg (noiseSeed);

    return hum + sag + toneLevel * tone * activity + lcgToUnit (noiseSeed) * outputNoiseLevel;
}

// The equaliser (when switched in) and the amplifier after it, which runs
// even with the equaliser switched out.
float ChannelStrip::equaliseAudio (float x) noexcept
{
    if (eqOn)
        x = eq.process (x);
    return eqAmp.process (x);
}
