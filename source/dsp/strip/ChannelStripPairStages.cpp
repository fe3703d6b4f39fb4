// The stages of two strips run side by side: where both strips take the same
// path and their stages can share lanes, strip a runs in the first lane and
// strip b in the second, each getting exactly what its own stage loop in
// ChannelStripStages.cpp gives; otherwise each strip runs its own loop.
#include "ChannelStrip.h"

#include "ChunkLanes.h"

#include "dsp/DspMath.h"
#include "dsp/analog/stages/OpAmpStagePair.h"
#include "dsp/analog/stages/VcaColourPair.h"

#include <algorithm>
#include <cstddef>

namespace
{
using lanes::Float2;

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

// Runs the same steps in the same order as beginChunk, for two strips; both detectors read the
// same key pointer.
void ChannelStrip::beginChunkPair (ChannelStrip& a, StripChunk& ca, const float* inputA, ChannelStrip& b, StripChunk& cb,
                                   const float* inputB, const float* key, int n) noexcept
{
    ca.stale = false;
    cb.stale = false;
    StripGenerators::advancePair (a.generators, ca, b.generators, cb, n);
    ConsoleAmbience::advancePair (a.ambience, b.ambience, ca.ambience.data(), cb.ambience.data(), n);
    InputSection::processPair (a.inputSection, ca, inputA, b.inputSection, cb, inputB, n);

    // The equaliser runs before the dynamics only when it is out of the side-chain and set
    // pre-dynamics. The pair path needs both strips to want it here; otherwise only the one that
    // does runs its own loop. Example: a pre and b post gives only a.equaliseAudio here, and b's
    // equaliser then runs in processOutputStagesPair.
    const bool preA = ! a.settings.eqSidechain && a.settings.eqPreDyn;
    const bool preB = ! b.settings.eqSidechain && b.settings.eqPreDyn;
    if (preA && preB)
        equaliseAudioPair (a, ca, b, cb, n);
    else if (preA)
        a.equaliseAudio (ca, 0, n);
    else if (preB)
        b.equaliseAudio (cb, 0, n);
    // Each strip measures on its own, since measureDetector returns early or skips steps according
    // to that strip's own settings.
    a.measureDetector (ca, key, n);
    b.measureDetector (cb, key, n);
}

// Follows processOutputStages over the whole chunk, from 0 to n, with the same gating of the
// post-dynamics equaliser.
void ChannelStrip::processOutputStagesPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    applyGainsPair (a, ca, b, cb, n);

    const bool postA = ! a.settings.eqSidechain && ! a.settings.eqPreDyn;
    const bool postB = ! b.settings.eqSidechain && ! b.settings.eqPreDyn;
    if (postA && postB)
        equaliseAudioPair (a, ca, b, cb, n);
    else if (postA)
        a.equaliseAudio (ca, 0, n);
    else if (postB)
        b.equaliseAudio (cb, 0, n);

    processOutputAmplifierPair (a, ca, b, cb, n);
    mixConsoleOutputPair (a, ca, b, cb, n);
}

// The gain change, the gain element's colour and the makeup.
void ChannelStrip::applyGainsPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    // Each strip applies its dynamics gain separately, because each skips its loop when its own
    // gainDb run is all zero.
    a.applyDynamicsGain (ca, 0, n);
    b.applyDynamicsGain (cb, 0, n);
    // The colour stage reads each strip's gainDb, so it runs after the dynamics gain has been
    // applied.
    if (VcaColourPair::canPair (a.outputSide.vcaColour, b.outputSide.vcaColour))
        VcaColourPair::processRun (a.outputSide.vcaColour, b.outputSide.vcaColour, ca.audio.data(), cb.audio.data(), ca.gainDb.data(),
                                   cb.gainDb.data(), n);
    else
    {
        a.applyVcaColour (ca, 0, n);
        b.applyVcaColour (cb, 0, n);
    }

    // followMakeup must come before applyMakeup, because it leaves the makeup in dB in
    // appliedCompDb and applyMakeup turns that into gains.
    followMakeupPair (a, ca, b, cb, n);
    a.applyMakeup (ca, 0, n);
    b.applyMakeup (cb, 0, n);
}

// As followMakeup, lane by lane where both strips follow.
void ChannelStrip::followMakeupPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    // Unless both strips follow automatically, each runs followMakeup alone, and that returns at
    // once for a strip that does not follow.
    if (! a.settings.compAuto || ! b.settings.compAuto)
    {
        a.followMakeup (ca, 0, n);
        b.followMakeup (cb, 0, n);
        return;
    }
    // If only one strip is at rest, the lane loop still gives it exactly what holdMakeupAtRest
    // would. From 0 with all-zero input, every step adds (0 - 0) * coeff, so each sample stores 0
    // + compMkp.
    if (a.makeupAtRest (ca, 0, n) && b.makeupAtRest (cb, 0, n))
    {
        a.holdMakeupAtRest (ca, 0, n);
        b.holdMakeupAtRest (cb, 0, n);
        return;
    }
    const Float2 coeff { a.autoGainCoeff, b.autoGainCoeff }, makeupDb { a.settings.compMkp, b.settings.compMkp };
    Float2 gainDb { a.outputSide.autoGainDb, b.outputSide.autoGainDb };
    for (int i = 0; i < n; ++i)
    {
        // One pole per lane moves the gain towards the negated reduction. Example: coeff 0.1,
        // gainDb 0 and applied -6 dB give 0.6 dB after one sample, stored as 0.6 + makeup.
        gainDb += (-chunkLanes::load (ca.appliedCompDb, cb.appliedCompDb, i) - gainDb) * coeff;
        // Per lane, this flushes a settled gain to 0 below denormalFloor, as the single-strip loop
        // does.
        gainDb = lanes::select (lanes::abs (gainDb) < dsp::denormalFloor, Float2 {}, gainDb);
        chunkLanes::store (ca.appliedCompDb, cb.appliedCompDb, i, gainDb + makeupDb);
    }
    // The lane states go back to their strips so that the next chunk continues from them.
    a.outputSide.autoGainDb = gainDb[0];
    b.outputSide.autoGainDb = gainDb[1];
}

// The equaliser of each strip that has it switched in, then both amplifiers
// after it.
void ChannelStrip::equaliseAudioPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    // The paired filter needs both equalisers switched in and compatible; otherwise each strip
    // that has its equaliser switched in filters alone.
    if (a.settings.eqOn && b.settings.eqOn && EqAmpChain::canPair (a.outputSide.eq, b.outputSide.eq))
        EqAmpChain::processBlock (a.outputSide.eq, b.outputSide.eq, ca.audio.data(), cb.audio.data(), n);
    else
    {
        if (a.settings.eqOn)
            a.outputSide.eq.processBlock (ca.audio.data(), n);
        if (b.settings.eqOn)
            b.outputSide.eq.processBlock (cb.audio.data(), n);
    }

    // The equaliser amplifier runs even with the equaliser switched out, as in equaliseAudio.
    if (! OpAmpStagePair::canPair (a.outputSide.eqAmp, b.outputSide.eqAmp))
    {
        a.runEqAmp (ca, 0, n);
        b.runEqAmp (cb, 0, n);
        return;
    }
    OpAmpStagePair::processRun (a.outputSide.eqAmp, b.outputSide.eqAmp, ca.audio.data(), cb.audio.data(), n);
}

void ChannelStrip::processOutputAmplifierPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    if (! OpAmpStagePair::canPair (a.outputSide.outputAmp, b.outputSide.outputAmp))
    {
        a.processOutputAmplifier (ca, 0, n);
        b.processOutputAmplifier (cb, 0, n);
        return;
    }
    // This splits amp(x * fader) * trim into three passes over the chunk. The result is the same,
    // because the fader and trim multiplies act sample by sample and the amplifier sees the same
    // input sequence.
    multiplyByGains (ca.audio, ca.faderGain, n);
    multiplyByGains (cb.audio, cb.faderGain, n);
    OpAmpStagePair::processRun (a.outputSide.outputAmp, b.outputSide.outputAmp, ca.audio.data(), cb.audio.data(), n);
    multiplyByGains (ca.audio, ca.trimGain, n);
    multiplyByGains (cb.audio, cb.trimGain, n);
}

// As mixConsoleOutput, lane by lane.
void ChannelStrip::mixConsoleOutputPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    const Float2 lowpassCoeff { a.outputLowpassCoeff, b.outputLowpassCoeff };
    const Float2 riseCoeff { a.activityRiseCoeff, b.activityRiseCoeff }, fallCoeff { a.activityFallCoeff, b.activityFallCoeff };
    const Float2 humLevel { a.humLevel, b.humLevel };
    // The rail constants are the same for both lanes; only the coefficients and levels differ per
    // strip.
    const Float2 railNominal = lanes::bothF (ConsoleAmbience::railNominal);
    const Float2 railLoadScale = lanes::bothF (ConsoleAmbience::railLoadScale);
    Float2 lowpass { a.outputSide.outputLowpass, b.outputSide.outputLowpass }, active { a.outputSide.activity, b.outputSide.activity };
    for (int i = 0; i < n; ++i)
    {
        const Float2 x = chunkLanes::load (ca.audio, cb.audio, i);
        lowpass += (x - lowpass) * lowpassCoeff;
        const Float2 y = x + 0.003f * lowpass;

        const Float2 level = lanes::abs (y);
        // The activity target is 1 above activityThreshold and 0 below. The rise coefficient
        // applies while the target exceeds the current activity.
        const Float2 signal = lanes::select (level > activityThreshold, lanes::bothF (1.0f), Float2 {});
        active += (signal - active) * lanes::select (signal > active, riseCoeff, fallCoeff);
        active = lanes::select (active < dsp::denormalFloor, Float2 {}, active);

        const ConsoleAmbience::Frame& frameA = ca.ambience[at (i)];
        const ConsoleAmbience::Frame& frameB = cb.ambience[at (i)];
        const Float2 humWave { frameA.humWave, frameB.humWave };
        // ConsoleAmbience::loadedRailVoltage
        const Float2 loadCurrent = (0.5f * level + 0.05f) * railLoadScale;
        const Float2 railVoltage = Float2 { frameA.supplyVolts, frameB.supplyVolts } - loadCurrent
                                 + Float2 { frameA.rippleVolts, frameB.rippleVolts } + ConsoleAmbience::humAmplitude * humWave;
        const Float2 hum = humWave * humLevel * active;
        // Scales y by the rail's fractional deviation times 0.4. Example: a rail 2% below nominal
        // gives a factor of 0.992.
        const Float2 sag = (1.0f + 0.4f * (railVoltage - railNominal) / railNominal) * y;
        chunkLanes::store (ca.audio, cb.audio, i, hum + sag + chunkLanes::load (ca.tone, cb.tone, i) * active + chunkLanes::load (ca.noise, cb.noise, i));
    }
    // Lowpass and activity state go back per strip for the next chunk.
    a.outputSide.outputLowpass = lowpass[0];
    b.outputSide.outputLowpass = lowpass[1];
    a.outputSide.activity = active[0];
    b.outputSide.activity = active[1];
}
