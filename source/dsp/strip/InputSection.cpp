// One strip's input section as stage loops over a run of samples; each loop
// works on a local copy of its stage's state, which the stores to the run's
// arrays cannot alias, so that the state stays in registers.
#include "InputSection.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr float padDownGain = 0.0316228f; // -30 dB before the input stage
constexpr float padUpGain = 31.6228f;     // +30 dB after it
// +80 dBFS: far beyond any real signal, small enough that no gain stage of the
// chain can overflow a float.
constexpr float maxInputMagnitude = 1e4f;

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }

// One sample through the transformer core and the low-pass after it; returns
// the low-pass's output.
float stepTransformer (TransformerModel& core, float& lowpass, float lowpassCoeff, float x) noexcept
{
    float y = core.process (x);
    if (! std::isfinite (y))
    {
        // Restart the core and let this one sample bypass it.
        core.reset();
        y = x;
    }
    if (std::abs (y) < dsp::denormalFloor)
        y = 0.0f; // keeps the low-pass below out of denormals
    lowpass += (y - lowpass) * lowpassCoeff;
    return lowpass;
}
} // namespace

void InputSection::prepare (double sampleRate) noexcept
{
    transformer.prepare (sampleRate);
    micAmp.prepare (sampleRate, false, 19.0);
    lineAmp.prepare (sampleRate, false, 16.0);
    transformerLowpassCoeff = static_cast<float> (std::clamp (1.0 - (48000.0 / sampleRate) * 0.028, 0.0, 1.0));
    filters.prepare (sampleRate);
}

void InputSection::update (const StripSettings& s) noexcept
{
    phaseSign = s.phase ? -1.0f : 1.0f;
    padIn = s.inPad ? padDownGain : 1.0f;
    padOut = s.inPad ? padUpGain : 1.0f;
    lineInput = s.lineSelected;
    filters.setHighPass (s.hpfHz, s.hpfOn);
    filters.setLowPass (s.lpfHz, s.lpfOn);
}

float InputSection::sanitise (float x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, -maxInputMagnitude, maxInputMagnitude) : 0.0f;
}

void InputSection::process (StripChunk& c, const float* input, int n) noexcept
{
    readSamples (c, input, n);
    if (lineInput)
        runLineAmp (c, n);
    else
    {
        runTransformer (c, n);
        runMicAmp (c, n);
    }
    addHiss (c, n);
    filterAudio (c, n);
}

void InputSection::readSamples (StripChunk& c, const float* input, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        c.audio[at (i)] = sanitise (input[i]) * padIn * phaseSign;
}

// The line amplifier goes before the gain: the line gain sets the level.
void InputSection::runLineAmp (StripChunk& c, int n) noexcept
{
    OpAmpStage amp = lineAmp;
    for (int i = 0; i < n; ++i)
        c.audio[at (i)] = amp.process (c.audio[at (i)]) * c.inputGain[at (i)];
    lineAmp = amp;
}

// The microphone amplifier goes after the transformer's low-pass; the gain t
// drives the amplifier and is divided out again, so it changes the drive but
// not the small-signal level.
void InputSection::runMicAmp (StripChunk& c, int n) noexcept
{
    OpAmpStage amp = micAmp;
    for (int i = 0; i < n; ++i)
    {
        const float t = micDrive (c.inputGain[at (i)]);
        c.audio[at (i)] = amp.process (c.audio[at (i)] * t) / t;
    }
    micAmp = amp;
}

// The high-pass and then the low-pass, each only while switched in, in one
// loop so that the processor overlaps their recursions.
void InputSection::filterAudio (StripChunk& c, int n) noexcept
{
    StripFilters sections = filters;
    for (int i = 0; i < n; ++i)
        c.audio[at (i)] = sections.processSample (c.audio[at (i)]);
    filters = sections;
}

void InputSection::runTransformer (StripChunk& c, int n) noexcept
{
    TransformerModel core = transformer;
    float lowpass = transformerLowpass;
    for (int i = 0; i < n; ++i)
        c.audio[at (i)] = stepTransformer (core, lowpass, transformerLowpassCoeff, c.audio[at (i)]);
    transformer = core;
    transformerLowpass = lowpass;
}

void InputSection::addHiss (StripChunk& c, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        c.audio[at (i)] = c.audio[at (i)] * padOut + c.hiss[at (i)] * (lineInput ? c.inputGain[at (i)] : 1.0f);
}
