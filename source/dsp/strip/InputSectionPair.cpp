// The input sections of two strips side by side: where both take the same
// path and their stages can share lanes, strip a runs in the first lane and
// strip b in the second, each getting exactly what its own loop in
// InputSection.cpp gives; otherwise each runs its own loop.
#include "InputSection.h"

#include "ChunkLanes.h"
#include "dsp/DspMath.h"
#include "dsp/analog/stages/OpAmpStagePair.h"
#include "dsp/analog/stages/TransformerModelPair.h"
#include "dsp/strip/BiquadPair.h"

#include <cstddef>
#include <utility>

namespace
{
using lanes::Float2;

// Turns a loop index into an array index; every caller here passes 0 .. n-1.
std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

void InputSection::processPair (InputSection& a, StripChunk& ca, const float* inputA, InputSection& b, StripChunk& cb,
                                const float* inputB, int n) noexcept
{
    a.readSamples (ca, inputA, n);
    b.readSamples (cb, inputB, n);
    // Lanes are shared only when both strips take the same path, both line or both microphone; a
    // mixed pair runs each strip's own loops in the loop below.
    if (a.lineInput && b.lineInput)
        runLineAmpPair (a, ca, b, cb, n);
    else if (! a.lineInput && ! b.lineInput)
    {
        // The transformer runs before the microphone amplifier for both strips, because
        // runMicAmpPair reads the transformer's output from each chunk's audio.
        runTransformerPair (a, ca, b, cb, n);
        runMicAmpPair (a, ca, b, cb, n);
    }
    else
        for (auto [section, chunk] : { std::pair { &a, &ca }, std::pair { &b, &cb } })
        {
            if (section->lineInput)
                section->runLineAmp (*chunk, n);
            else
            {
                section->runTransformer (*chunk, n);
                section->runMicAmp (*chunk, n);
            }
        }
    // Hiss goes in after the amplifier stage and before the filters, so it is filtered with the
    // signal.
    a.addHiss (ca, n);
    b.addHiss (cb, n);
    // filterAudioPair decides for itself whether the filters can share lanes.
    filterAudioPair (a, ca, b, cb, n);
}

// As runTransformer: a core whose output is not finite restarts, and that
// sample bypasses it.
void InputSection::runTransformerPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept
{
    // The pair carries both transformers' states through the run; core.store at the end writes
    // them back, and without it the run's progress would be lost.
    TransformerModelPair core (a.transformer, b.transformer);
    Float2 lowpass { a.transformerLowpass, b.transformerLowpass };
    const Float2 lowpassCoeff { a.transformerLowpassCoeff, b.transformerLowpassCoeff };
    for (int i = 0; i < n; ++i)
    {
        const Float2 x = chunkLanes::load (ca.audio, cb.audio, i);
        Float2 y = core.process (x);
        // Only a failing lane is handled: if lane 1 comes out NaN, b's core resets and cb.audio
        // takes b's input sample for that sample, while a's output stands.
        const lanes::FloatMask2 failed = lanes::isNotFinite (y);
        if (lanes::any (failed)) [[unlikely]]
        {
            core.reset (failed);
            y = lanes::select (failed, x, y);
        }
        // Outputs smaller than denormalFloor become exact zeros before the one-pole, so its state
        // does not decay through denormals.
        y = lanes::select (lanes::abs (y) < dsp::denormalFloor, Float2 {}, y);
        // One-pole lowpass: with coefficient 0.5, state 0 and y 1 the output is 0.5; the default
        // coefficient of 1 passes y straight through.
        lowpass += (y - lowpass) * lowpassCoeff;
        ca.audio[at (i)] = lowpass[0];
        cb.audio[at (i)] = lowpass[1];
    }
    core.store (a.transformer, b.transformer);
    a.transformerLowpass = lowpass[0];
    b.transformerLowpass = lowpass[1];
}

void InputSection::runLineAmpPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept
{
    // When the two stages cannot share lanes, each strip runs its own loop, which applies its own
    // gain.
    if (! OpAmpStagePair::canPair (a.lineAmp, b.lineAmp))
    {
        a.runLineAmp (ca, n);
        b.runLineAmp (cb, n);
        return;
    }
    OpAmpStagePair::processRun (a.lineAmp, b.lineAmp, ca.audio.data(), cb.audio.data(), n);
    // The line gain follows the amplifier, each chunk by its own smoothed per-sample input gain.
    multiplyByGains (ca.audio, ca.inputGain, n);
    multiplyByGains (cb.audio, cb.inputGain, n);
}

void InputSection::runMicAmpPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept
{
    if (! OpAmpStagePair::canPair (a.micAmp, b.micAmp))
    {
        a.runMicAmp (ca, n);
        b.runMicAmp (cb, n);
        return;
    }
    // The amplifier sees the signal at micDrive level, which is divided back out afterwards: a
    // gain of 100 gives drive 10, so 0.01 enters as 0.1 and the output is divided by 10.
    for (StripChunk* c : { &ca, &cb })
        for (int i = 0; i < n; ++i)
            c->audio[at (i)] *= micDrive (c->inputGain[at (i)]);
    OpAmpStagePair::processRun (a.micAmp, b.micAmp, ca.audio.data(), cb.audio.data(), n);
    for (StripChunk* c : { &ca, &cb })
        for (int i = 0; i < n; ++i)
            c->audio[at (i)] /= micDrive (c->inputGain[at (i)]);
}

void InputSection::filterAudioPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept
{
    StripFilters& fa = a.filters;
    StripFilters& fb = b.filters;
    // Strips with different switch states cannot share one per-sample test, so each runs its own
    // loop.
    if (fa.hpfOn != fb.hpfOn || fa.lpfOn != fb.lpfOn)
    {
        a.filterAudio (ca, n);
        b.filterAudio (cb, n);
        return;
    }
    // Both sections off leaves the audio as it is.
    if (! fa.hpfOn && ! fa.lpfOn)
        return;
    BiquadPair highPass (fa.highPass, fb.highPass), lowPass (fa.lowPass, fb.lowPass);
    for (int i = 0; i < n; ++i)
    {
        Float2 x = chunkLanes::load (ca.audio, cb.audio, i);
        // After the check above both strips share hpfOn and lpfOn, so one test covers both lanes;
        // the sections run in double, as StripFilters::processSample does.
        if (fa.hpfOn)
            x = lanes::narrow (highPass.process (lanes::widen (x)));
        if (fa.lpfOn)
            x = lanes::narrow (lowPass.process (lanes::widen (x)));
        chunkLanes::store (ca.audio, cb.audio, i, x);
    }
    // Only the states go back; the coefficients in fa and fb are left as they were.
    highPass.storeStates (fa.highPass, fb.highPass);
    lowPass.storeStates (fa.lowPass, fb.lowPass);
}
