#pragma once

#include "StripChunk.h"
#include "StripFilters.h"
#include "StripSettings.h"
#include "dsp/analog/stages/OpAmpStage.h"
#include "dsp/analog/stages/TransformerModel.h"

// The strip's input, a run at a time in its chunk's audio: the host's
// samples (sanitised, padded, phase turned), then the line amplifier or the
// microphone transformer and amplifier at the chunk's input gains, the
// chunk's hiss, and the high- and low-pass filters.
class InputSection
{
public:
    void prepare (double sampleRate) noexcept;
    void update (const StripSettings& s) noexcept;
    bool lineSelected() const noexcept { return lineInput; }

    // n host samples through the section into c.audio.
    void process (StripChunk& c, const float* input, int n) noexcept;
    // process for two strips at once, overlapping their work where it can.
    static void processPair (InputSection& a, StripChunk& ca, const float* inputA, InputSection& b, StripChunk& cb,
                             const float* inputB, int n) noexcept;

    // A host sample as the strip reads it: non-finite ones as silence and
    // absurd ones limited, so that a broken upstream plug-in cannot push the
    // chain's states out of range.
    static float sanitise (float x) noexcept;

private:
    friend struct InputProbe; // the tests' view of the state

    // The microphone amplifier's drive for an input gain: 1 at 20 dB.
    static float micDrive (float inputGain) noexcept { return 0.1f * inputGain; }

    void readSamples (StripChunk& c, const float* input, int n) noexcept;
    void runLineAmp (StripChunk& c, int n) noexcept;
    void runTransformer (StripChunk& c, int n) noexcept;
    void runMicAmp (StripChunk& c, int n) noexcept;
    void addHiss (StripChunk& c, int n) noexcept;
    void filterAudio (StripChunk& c, int n) noexcept;

    // The same stages for two strips, side by side in two lanes where they
    // agree (see InputSectionPair.cpp).
    static void runTransformerPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept;
    static void runLineAmpPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept;
    static void runMicAmpPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept;
    static void filterAudioPair (InputSection& a, StripChunk& ca, InputSection& b, StripChunk& cb, int n) noexcept;

    TransformerModel transformer;
    float transformerLowpass = 0.0f;
    float transformerLowpassCoeff = 1.0f;
    OpAmpStage micAmp;
    OpAmpStage lineAmp;
    StripFilters filters;
    float phaseSign = 1.0f;
    float padIn = 1.0f, padOut = 1.0f;
    bool lineInput = false;
};
