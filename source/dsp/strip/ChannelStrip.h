#pragma once

#include "InputSection.h"
#include "StripChunk.h"
#include "StripDynamics.h"
#include "StripGenerators.h"
#include "StripSettings.h"
#include "dsp/analog/stages/ConsoleAmbience.h"
#include "dsp/analog/stages/EqAmpChain.h"
#include "dsp/analog/stages/OpAmpStage.h"
#include "dsp/analog/stages/VcaColour.h"

#include <cstdint>

// One console channel: input stage, filters, equaliser, dynamics, fader and
// output. A heap-free value object; the processor owns one per audio channel
// and links the two through `partner`. processSample runs the chain for one
// sample; processStrips runs it stage by stage over a run of samples through
// the chunk functions below, with exactly the same result.
class ChannelStrip
{
public:
    void prepare (double newSampleRate) noexcept;
    void update (const StripSettings& s) noexcept;
    float processSample (float input, float key) noexcept;

    // The chain over c's first n samples (n <= StripChunk::maxSamples) in
    // four steps. beginChunk runs the smoothers and generators and every
    // stage up to the dynamics' detector (key nullptr: silence);
    // runDynamics steps the compressor and gate; linkGains combines their
    // gain changes with the partner's as it stood at each sample (its
    // compDb and gateDb, starting at index from); processOutputStages runs
    // from the gain change to the output, leaving the output in c.audio.
    void beginChunk (StripChunk& c, const float* input, const float* key, int n) noexcept;
    // beginChunk for two strips at once, overlapping their work where it can.
    static void beginChunkPair (ChannelStrip& a, StripChunk& ca, const float* inputA, ChannelStrip& b, StripChunk& cb,
                                const float* inputB, const float* key, int n) noexcept;
    void runDynamics (StripChunk& c, int from, int n) noexcept;
    void linkGains (StripChunk& c, const float* partnerCompDb, const float* partnerGateDb, int from, int n) noexcept;
    void processOutputStages (StripChunk& c, int from, int n) noexcept;
    // processOutputStages for two strips at once, over their whole chunks.
    static void processOutputStagesPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept;
    // Sample i from the dynamics onwards, linked to the partner as it stands
    // now; restarts the strip (and marks c stale) when the output is not
    // finite, and then returns 0.
    float finishSample (StripChunk& c, int i) noexcept;
    bool isLinked() const noexcept { return stereoLink && partner != nullptr; }

    // Every state that runDynamics and processOutputStages change, kept
    // together so that a run can be taken back to where its dynamics began
    // by copying it. beginChunk may have run the equaliser and its amplifier
    // already (before the dynamics or in the side-chain); those come back
    // unchanged.
    struct OutputSide
    {
        StripDynamics dynamics;
        VcaColour vcaColour;
        float autoGainDb = 0.0f;
        EqAmpChain eq;
        OpAmpStage eqAmp;
        OpAmpStage outputAmp;
        float outputLowpass = 0.0f;
        float activity = 0.0f;
    };

    double sampleRate = 48000.0;
    ConsoleAmbience ambience;
    StripGenerators generators;
    InputSection inputSection;
    OutputSide outputSide;

    float humLevel = 8e-6f;
    float outputLowpassCoeff = 0.0f;
    // Per-sample coefficients of the automatic makeup and the activity
    // follower; prepare sets them for the rate.
    float autoGainCoeff = 0.0006f;
    float activityRiseCoeff = 0.02f, activityFallCoeff = 0.0003f;
    bool stereoLink = false;
    ChannelStrip* partner = nullptr;
    float makeupGain = 1.0f;
    int32_t latencySamples = 0;
    // The last update's settings: the switches the stages read, and what a
    // restart after a fault starts from.
    StripSettings settings;
    bool settingsApplied = false; // since the last prepare

private:
    void restartAfterFault() noexcept;
    static constexpr float activityThreshold = 1e-4f; // output level that counts as signal, about -80 dBFS

    void measureDetector (StripChunk& c, const float* key, int n) noexcept;
    void applyDynamicsGain (StripChunk& c, int from, int n) noexcept;
    void applyVcaColour (StripChunk& c, int from, int n) noexcept;
    void followMakeup (StripChunk& c, int from, int n) noexcept;
    bool makeupAtRest (const StripChunk& c, int from, int n) const noexcept;
    void holdMakeupAtRest (StripChunk& c, int from, int n) noexcept;
    void applyMakeup (StripChunk& c, int from, int n) noexcept;
    void equaliseAudio (StripChunk& c, int from, int n) noexcept;
    void runEqAmp (StripChunk& c, int from, int n) noexcept;
    void processOutputAmplifier (StripChunk& c, int from, int n) noexcept;
    void mixConsoleOutput (StripChunk& c, int from, int n) noexcept;

    // The same stages for two strips at once, side by side in two lanes
    // where their switches agree (see ChannelStripPairStages.cpp).
    static void mixConsoleOutputPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept;
    static void applyGainsPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept;
    static void followMakeupPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept;
    static void equaliseAudioPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept;
    static void processOutputAmplifierPair (ChannelStrip& a, StripChunk& ca, ChannelStrip& b, StripChunk& cb, int n) noexcept;
};
