// The strip's chain as stage loops over a run of samples; see ChannelStrip.h.
// Each loop does for every sample exactly what the chain does for one, so a
// run of any length gives the same output as the same samples one by one.
// Loops that step a stage work on a local copy of its state, which the stores
// to the run's arrays cannot alias, so that the state stays in registers.
#include "ChannelStrip.h"

#include "dsp/DspMath.h"
#include "dsp/GainsOfDb.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace
{
using dsp::denormalFloor;

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

void ChannelStrip::beginChunk (StripChunk& c, const float* input, const float* key, int n) noexcept
{
    c.stale = false;
    generators.advance (c, n);
    ambience.advanceRun (c.ambience.data(), n);
    inputSection.process (c, input, n);
    if (! settings.eqSidechain && settings.eqPreDyn)
        equaliseAudio (c, 0, n);
    measureDetector (c, key, n);
}

// The detector's level in c.levelDb, from the key or the audio, through the
// equaliser when it sits in the side-chain (which runs even while the
// dynamics are off, so that its state is current when they come on).
void ChannelStrip::measureDetector (StripChunk& c, const float* key, int n) noexcept
{
    const bool dynamicsOn = settings.compOn || settings.gateMode != 0;
    const bool sidechainEq = settings.eqOn && settings.eqSidechain;
    if (! dynamicsOn && ! sidechainEq)
        return;

    for (int i = 0; i < n; ++i)
        c.levelDb[at (i)] = settings.gateKey ? (key != nullptr ? InputSection::sanitise (key[i]) : 0.0f) : c.audio[at (i)];
    if (sidechainEq)
        outputSide.eq.processBlock (c.levelDb.data(), n);
    if (dynamicsOn)
        for (int i = 0; i < n; ++i)
            c.levelDb[at (i)] = StripDynamics::detectorLevelDb (c.levelDb[at (i)]);
}

void ChannelStrip::runDynamics (StripChunk& c, int from, int n) noexcept
{
    if (settings.compOn || settings.gateMode != 0)
    {
        for (int i = from; i < from + n; ++i)
        {
            c.gainDb[at (i)] = outputSide.dynamics.processLevel (c.levelDb[at (i)]);
            c.compDb[at (i)] = outputSide.dynamics.activeCompGainDb();
            c.gateDb[at (i)] = outputSide.dynamics.activeGateGainDb();
        }
    }
    else
    {
        const float compDb = outputSide.dynamics.activeCompGainDb(), gateDb = outputSide.dynamics.activeGateGainDb();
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
    applyVcaColour (c, from, n);
    followMakeup (c, from, n);
    applyMakeup (c, from, n);
    if (! settings.eqSidechain && ! settings.eqPreDyn)
        equaliseAudio (c, from, n);
    processOutputAmplifier (c, from, n);
    mixConsoleOutput (c, from, n);
}

void ChannelStrip::applyDynamicsGain (StripChunk& c, int from, int n) noexcept
{
    // With the compressor and the gate open, every gain change is 0 dB.
    if (dsp::allZero (c.gainDb.data() + from, n))
        return;
    StripChunk::Lane gains;
    dsp::gainsOfDb (c.gainDb.data() + from, gains.data() + from, n);
    for (int i = from; i < from + n; ++i)
        if (c.gainDb[at (i)] != 0.0f)
            c.audio[at (i)] = c.audio[at (i)] * gains[at (i)];
}

void ChannelStrip::applyVcaColour (StripChunk& c, int from, int n) noexcept
{
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = outputSide.vcaColour.process (c.audio[at (i)], c.gainDb[at (i)]);
}

// The automatic makeup follows the applied compressor part; leaves the
// makeup in dB in c.appliedCompDb.
void ChannelStrip::followMakeup (StripChunk& c, int from, int n) noexcept
{
    if (! settings.compAuto)
        return;
    if (makeupAtRest (c, from, n))
        return holdMakeupAtRest (c, from, n);
    float gainDb = outputSide.autoGainDb;
    for (int i = from; i < from + n; ++i)
    {
        gainDb += (-c.appliedCompDb[at (i)] - gainDb) * autoGainCoeff;
        if (std::abs (gainDb) < denormalFloor)
            gainDb = 0.0f; // settled; keeps it out of denormals
        c.appliedCompDb[at (i)] = gainDb + settings.compMkp; // the makeup in dB from here on
    }
    outputSide.autoGainDb = gainDb;
}

// No reduction to follow and none followed (the usual case with the
// compressor off): every step of followMakeup then gives exactly 0.
bool ChannelStrip::makeupAtRest (const StripChunk& c, int from, int n) const noexcept
{
    return outputSide.autoGainDb == 0.0f && dsp::allZero (c.appliedCompDb.data() + from, n);
}

void ChannelStrip::holdMakeupAtRest (StripChunk& c, int from, int n) noexcept
{
    std::fill_n (c.appliedCompDb.begin() + from, n, 0.0f + settings.compMkp);
    outputSide.autoGainDb = 0.0f;
}

void ChannelStrip::applyMakeup (StripChunk& c, int from, int n) noexcept
{
    if (! settings.compAuto)
    {
        for (int i = from; i < from + n; ++i)
            c.audio[at (i)] = c.audio[at (i)] * makeupGain;
        return;
    }
    // At 0 dB the gain is exactly 1 (the usual case with the compressor
    // off): nothing to multiply.
    if (dsp::allZero (c.appliedCompDb.data() + from, n))
        return;
    StripChunk::Lane gains;
    dsp::gainsOfDb (c.appliedCompDb.data() + from, gains.data() + from, n);
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = c.audio[at (i)] * gains[at (i)];
}

// The equaliser (when switched in) and the amplifier after it, which runs
// even with the equaliser switched out.
void ChannelStrip::equaliseAudio (StripChunk& c, int from, int n) noexcept
{
    if (settings.eqOn)
        outputSide.eq.processBlock (c.audio.data() + from, n);
    runEqAmp (c, from, n);
}

void ChannelStrip::processOutputAmplifier (StripChunk& c, int from, int n) noexcept
{
    OpAmpStage amp = outputSide.outputAmp;
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = amp.process (c.audio[at (i)] * c.faderGain[at (i)]) * c.trimGain[at (i)];
    outputSide.outputAmp = amp;
}

void ChannelStrip::runEqAmp (StripChunk& c, int from, int n) noexcept
{
    OpAmpStage amp = outputSide.eqAmp;
    for (int i = from; i < from + n; ++i)
        c.audio[at (i)] = amp.process (c.audio[at (i)]);
    outputSide.eqAmp = amp;
}

// Adds what the console itself contributes to the output: a little low-end
// bloom, hum and a 100 Hz tone while signal flows, rail sag and a constant
// noise floor.
void ChannelStrip::mixConsoleOutput (StripChunk& c, int from, int n) noexcept
{
    float lowpass = outputSide.outputLowpass, active = outputSide.activity;
    constexpr float railNominal = ConsoleAmbience::railNominal;
    for (int i = from; i < from + n; ++i)
    {
        const float x = c.audio[at (i)];
        lowpass += (x - lowpass) * outputLowpassCoeff;
        const float y = x + 0.003f * lowpass;

        const float a = std::abs (y);
        const float b = a > activityThreshold ? 1.0f : 0.0f;
        const float rate = b > active ? activityRiseCoeff : activityFallCoeff; // quick to rise, slow to fall
        active += (b - active) * rate;
        if (active < denormalFloor)
            active = 0.0f; // settled; keeps it out of denormals

        const ConsoleAmbience::Frame& frame = c.ambience[at (i)];
        const float railVoltage = ConsoleAmbience::loadedRailVoltage (frame, a);
        const float hum = frame.humWave * humLevel * active;
        const float sag = (1.0f + 0.4f * (railVoltage - railNominal) / railNominal) * y;
        c.audio[at (i)] = hum + sag + c.tone[at (i)] * active + c.noise[at (i)];
    }
    outputSide.outputLowpass = lowpass;
    outputSide.activity = active;
}
