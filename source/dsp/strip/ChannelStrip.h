#pragma once

#include "StripDynamics.h"
#include "StripFilters.h"
#include "StripSettings.h"
#include "dsp/analog/stages/ConsoleAmbience.h"
#include "dsp/analog/stages/EqAmpChain.h"
#include "dsp/analog/stages/OpAmpStage.h"
#include "dsp/analog/stages/VcaColour.h"
#include "dsp/analog/stages/TransformerModel.h"

#include <cstdint>

// One console channel: input stage, filters, equaliser, dynamics, fader and
// output, processed one sample at a time. A heap-free value object; the
// processor owns one per audio channel and links the two through `partner`.
class ChannelStrip
{
public:
    void prepare (double newSampleRate) noexcept;
    void update (const StripSettings& s) noexcept;
    float processSample (float input, float key) noexcept;

    double sampleRate = 48000.0;
    ConsoleAmbience ambience;
    TransformerModel transformer;
    OpAmpStage micAmp;
    OpAmpStage lineAmp;
    OpAmpStage eqAmp;
    OpAmpStage outputAmp;
    VcaColour vcaColour;
    StripDynamics dynamics;
    EqAmpChain eq;
    StripFilters filters;

    float inputGain = 1.0f, faderGain = 1.0f, trimGain = 1.0f;
    float inputGainTarget = 1.0f, faderGainTarget = 1.0f, trimGainTarget = 1.0f;
    float smoothingCoeff = 1.0f;
    float phaseSign = 1.0f;
    float padIn = 1.0f, padOut = 1.0f;
    bool lineSelected = false;
    float humLevel = 8e-6f;
    float activity = 0.0f;
    int32_t hissSeed = 22222;
    float hissLowpass = 0.0f;
    int32_t noiseSeed = 909091;
    float toneOscPhase = 0.0f;
    float toneOscIncrement = 0.0f;
    SinePhasor tonePhasor; // at toneOscPhase
    float outputLowpass = 0.0f;
    float outputLowpassCoeff = 0.0f;
    float transformerLowpass = 0.0f;
    float transformerLowpassCoeff = 1.0f;
    bool compOn = false;
    bool eqOn = true;
    bool gateKey = false;
    bool stereoLink = false;
    ChannelStrip* partner = nullptr;
    bool eqSidechain = false;
    bool eqPreDyn = false;
    int32_t gateMode = 0;
    float makeupDb = 0.0f;
    float autoGainDb = 0.0f;
    float makeupGain = 1.0f;
    bool autoGain = true;
    int32_t latencySamples = 0;
    StripSettings settings; // the last update's, to restart with after a fault

private:
    void restartAfterFault() noexcept;
    float equaliseAudio (float x) noexcept;
    float mixConsoleOutput (float x) noexcept;
};
