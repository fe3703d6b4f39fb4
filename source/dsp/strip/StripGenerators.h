#pragma once

#include "StripChunk.h"
#include "dsp/analog/stages/SinePhasor.h"

#include <cstdint>

// What a strip works out whatever its audio, a run at a time into its chunk:
// the smoothed input, fader and trim gains, the output's 100 Hz tone and
// noise floor, and the input's hiss. The generators start from fixed seeds,
// so strips prepared alike generate alike; a pair then works out the tone,
// noise and hiss once for both.
class StripGenerators
{
public:
    void prepare (double sampleRate) noexcept;
    // The gains' new targets (linear). The input gain jumps to its target
    // when asked (the input changed between microphone and line), and every
    // gain does at the first call: a new strip has nothing to glide from.
    void setGainTargets (float input, float fader, float trim, bool inputJumps) noexcept;

    // Fills c's inputGain, faderGain, trimGain, tone, noise and hiss for n samples.
    void advance (StripChunk& c, int n) noexcept;
    // advance for two strips at once.
    static void advancePair (StripGenerators& a, StripChunk& ca, StripGenerators& b, StripChunk& cb, int n) noexcept;

    // The smoothed gains as they stand.
    float inputGain() const noexcept { return input; }
    float faderGain() const noexcept { return fader; }

private:
    friend struct GeneratorsProbe; // the tests' view of the state

    bool gainsAtTargets() const noexcept;
    void smoothGains (StripChunk& c, int n) noexcept;
    void advanceToneNoiseAndHiss (StripChunk& c, int n) noexcept;
    static void smoothGainsPair (StripGenerators& a, StripChunk& ca, StripGenerators& b, StripChunk& cb, int n) noexcept;
    static void advanceToneNoiseAndHissPair (StripGenerators& a, StripChunk& ca, StripGenerators& b, StripChunk& cb, int n) noexcept;

    float input = 1.0f, fader = 1.0f, trim = 1.0f;
    float inputTarget = 1.0f, faderTarget = 1.0f, trimTarget = 1.0f;
    bool gainsStarted = false; // set by the first targets; until then the gains have nothing to glide from
    float smoothingCoeff = 1.0f;

    float toneOscPhase = 0.0f;
    float toneOscIncrement = 0.0f;
    SinePhasor tonePhasor; // at toneOscPhase
    int32_t noiseSeed = 909091;
    int32_t hissSeed = 22222;
    float hissLowpass = 0.0f;
    // Per-sample coefficient of the hiss's low-pass; prepare sets it for the rate.
    float hissLowpassCoeff = 0.0045f;
};
