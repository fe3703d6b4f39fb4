// The stages of two strips run side by side: where both strips take the same
// path and their stages can share lanes, strip a runs in the first lane and
// strip b in the second, each getting exactly what its own stage loop in
// ChannelStripStages.cpp gives; otherwise each strip runs its own loop.
#include "ChannelStrip.h"

#include "dsp/DspMath.h"
#include "dsp/GainOfDb.h"
#include "dsp/analog/stages/OpAmpStagePair.h"
#include "dsp/analog/stages/TransformerModelPair.h"
#include "dsp/analog/stages/VcaColourPair.h"

#include <cstddef>

namespace
{
using lanes::Float2;

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }

Float2 lanesAt (const StripChunk::Lane& a, const StripChunk::Lane& b, int i) noexcept { return Float2 { a[at (i)], b[at (i)] }; }

// Runs the amplifiers a and b in lanes over the two chunks' audio, with
// `step (amp, x, i)` giving sample i's output for its input x.
template <typename Step>
void runAmpsInLanes (OpAmpStage& a, OpAmpStage& b, StripChunk& ca, StripChunk& cb, int n, Step step) noexcept
{
    OpAmpStagePair amp (a, b);
    for (int i = 0; i < n; ++i)
    {
        const Float2 y = step (amp, lanesAt (ca.audio, cb.audio, i), i);
        ca.audio[at (i)] = y[0];
        cb.audio[at (i)] = y[1];
    }
    amp.store (a, b);
}
} // namespace

void ChannelStrip::beginChunkPair (ChannelStrip& a, StripChunk& ca, const float* inputA, ChannelStrip& b, StripChunk& cb,
                                   const float* inputB, const float* key, int n) noexcept
{
    ca.stale = false;
    cb.stale = false;
    a.advanceGenerators (ca, n);
    b.advanceGenerators (cb, n);
    ConsoleAmbience::advancePair (a.ambience, b.ambience, ca.ambience.data(), cb.ambience.data(), n);
    a.readSamples (ca, inputA, n);
    b.readSamples (cb, inputB, n);
    if (a.lineSelected && b.lineSelected)
        runLineAmpPair (a, ca, b, cb, n);
    else if (! a.lineSelected && ! b.lineSelected)
    {
        runTransformerPair (a, ca, b, cb, n);
        runMicAmpPair (a, ca, b, cb, n);
    }
    else
        for (auto [strip, chunk] : { std::pair { &a, &ca }, std::pair { &b, &cb } })
        {
            if (strip->lineSelected)
                strip->runLineAmp (*chunk, n);
            else
            {
                strip->runTransformer (*chunk, n);
                strip->runMicAmp (*chunk, n);
            }
        }
    a.addHiss (ca, n);
    b.addHiss (cb, n);
    a.filterAudio (ca, n);
    b.filterAudio (cb, n);

    const bool preA = ! a.eqSidechain && a.eqPreDyn, preB = ! b.eqSidechain && b.eqPreDyn;
    if (preA && preB)
        equaliseAudioPair (a, ca, b, cb, n);
    else if (preA)
        a.equaliseAudio (ca, 0, n);
    else if (preB)
        b.equaliseAudio (cb, 0, n);
    a.measureDetector (ca, key, n);
    b.measureDetector (cb, key, n);
}

void ChannelStrip::processOutputStagesPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    applyGainsPair (a, ca, b, cb, n);

    const bool postA = ! a.eqSidechain && ! a.eqPreDyn, postB = ! b.eqSidechain && ! b.eqPreDyn;
    if (postA && postB)
        equaliseAudioPair (a, ca, b, cb, n);
    else if (postA)
        a.equaliseAudio (ca, 0, n);
    else if (postB)
        b.equaliseAudio (cb, 0, n);

    processOutputAmplifierPair (a, ca, b, cb, n);
    a.mixConsoleOutput (ca, 0, n);
    b.mixConsoleOutput (cb, 0, n);
}

// As runTransformer: a core whose output is not finite restarts, and that
// sample bypasses it.
void ChannelStrip::runTransformerPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    TransformerModelPair core (a.transformer, b.transformer);
    Float2 lowpass { a.transformerLowpass, b.transformerLowpass };
    const Float2 lowpassCoeff { a.transformerLowpassCoeff, b.transformerLowpassCoeff };
    for (int i = 0; i < n; ++i)
    {
        const Float2 x = lanesAt (ca.audio, cb.audio, i);
        Float2 y = core.process (x);
        const lanes::FloatMask2 failed = lanes::isNotFinite (y);
        if (lanes::any (failed)) [[unlikely]]
        {
            core.reset (failed);
            y = lanes::select (failed, x, y);
        }
        y = lanes::select (lanes::abs (y) < dsp::denormalFloor, Float2 {}, y);
        lowpass += (y - lowpass) * lowpassCoeff;
        ca.audio[at (i)] = lowpass[0];
        cb.audio[at (i)] = lowpass[1];
    }
    core.store (a.transformer, b.transformer);
    a.transformerLowpass = lowpass[0];
    b.transformerLowpass = lowpass[1];
}

void ChannelStrip::runLineAmpPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    if (! OpAmpStagePair::canPair (a.lineAmp, b.lineAmp))
    {
        a.runLineAmp (ca, n);
        b.runLineAmp (cb, n);
        return;
    }
    runAmpsInLanes (a.lineAmp, b.lineAmp, ca, cb, n, [&] (OpAmpStagePair& amp, Float2 x, int i) {
        return amp.process (x) * lanesAt (ca.inputGain, cb.inputGain, i);
    });
}

void ChannelStrip::runMicAmpPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    if (! OpAmpStagePair::canPair (a.micAmp, b.micAmp))
    {
        a.runMicAmp (ca, n);
        b.runMicAmp (cb, n);
        return;
    }
    runAmpsInLanes (a.micAmp, b.micAmp, ca, cb, n, [&] (OpAmpStagePair& amp, Float2 x, int i) {
        const Float2 t { micDrive (ca.inputGain[at (i)]), micDrive (cb.inputGain[at (i)]) };
        return amp.process (x * t) / t;
    });
}

// The gain change, the gain element's colour and the makeup.
void ChannelStrip::applyGainsPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const Float2 g = lanesAt (ca.gainDb, cb.gainDb, i), x = lanesAt (ca.audio, cb.audio, i);
        const Float2 y = lanes::select (g != 0.0f, x * lanes::gainOfDb (g), x);
        ca.audio[at (i)] = y[0];
        cb.audio[at (i)] = y[1];
    }
    if (VcaColourPair::canPair (a.vcaColour, b.vcaColour))
    {
        VcaColourPair colour (a.vcaColour, b.vcaColour);
        for (int i = 0; i < n; ++i)
        {
            const Float2 y = colour.process (lanesAt (ca.audio, cb.audio, i), lanesAt (ca.gainDb, cb.gainDb, i));
            ca.audio[at (i)] = y[0];
            cb.audio[at (i)] = y[1];
        }
    }
    else
    {
        a.applyVcaColour (ca, 0, n);
        b.applyVcaColour (cb, 0, n);
    }

    a.followMakeup (ca, 0, n);
    b.followMakeup (cb, 0, n);
    if (! a.autoGain || ! b.autoGain)
    {
        a.applyMakeup (ca, 0, n);
        b.applyMakeup (cb, 0, n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const Float2 y = lanesAt (ca.audio, cb.audio, i) * lanes::gainOfDb (lanesAt (ca.appliedCompDb, cb.appliedCompDb, i));
        ca.audio[at (i)] = y[0];
        cb.audio[at (i)] = y[1];
    }
}

// The equaliser of each strip that has it switched in, then both amplifiers
// after it.
void ChannelStrip::equaliseAudioPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    if (a.eqOn && b.eqOn && EqAmpChain::canPair (a.eq, b.eq))
        EqAmpChain::processBlock (a.eq, b.eq, ca.audio.data(), cb.audio.data(), n);
    else
    {
        if (a.eqOn)
            a.eq.processBlock (ca.audio.data(), n);
        if (b.eqOn)
            b.eq.processBlock (cb.audio.data(), n);
    }

    if (! OpAmpStagePair::canPair (a.eqAmp, b.eqAmp))
    {
        a.runEqAmp (ca, 0, n);
        b.runEqAmp (cb, 0, n);
        return;
    }
    runAmpsInLanes (a.eqAmp, b.eqAmp, ca, cb, n, [] (OpAmpStagePair& amp, Float2 x, int) { return amp.process (x); });
}

void ChannelStrip::processOutputAmplifierPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept
{
    if (! OpAmpStagePair::canPair (a.outputAmp, b.outputAmp))
    {
        a.processOutputAmplifier (ca, 0, n);
        b.processOutputAmplifier (cb, 0, n);
        return;
    }
    runAmpsInLanes (a.outputAmp, b.outputAmp, ca, cb, n, [&] (OpAmpStagePair& amp, Float2 x, int i) {
        return amp.process (x * lanesAt (ca.faderGain, cb.faderGain, i)) * lanesAt (ca.trimGain, cb.trimGain, i);
    });
}
