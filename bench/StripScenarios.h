#pragma once

// The two ways the strip benchmark and the output check drive a stereo pair of
// strips: the default settings, and every section switched in.
#include "dsp/strip/ChannelStrip.h"
#include "dsp/strip/ProcessStrips.h"

#include <memory>

enum class StripScenario
{
    defaults,
    allOn
};

inline const char* scenarioName (StripScenario scenario)
{
    return scenario == StripScenario::allOn ? "all-on" : "defaults";
}

// All on: microphone path at +60 dB, both filters, gate, compressor, stereo
// link and a +6 dB boost in every equaliser band.
inline StripSettings settingsFor (StripScenario scenario)
{
    StripSettings s;
    if (scenario == StripScenario::allOn)
    {
        s.lineSelected = false;
        s.inGain = 60.0f;
        s.hpfOn = true;
        s.hpfHz = 80.0f;
        s.lpfOn = true;
        s.lpfHz = 12000.0f;
        s.gateMode = 2;
        s.gateThr = -30.0f;
        s.compOn = true;
        s.compThr = -10.0f;
        s.linkMode = 1;
        s.loGain = 6.0f;
        s.m1Gain = 6.0f;
        s.m2Gain = 6.0f;
        s.hiGain = 6.0f;
    }
    return s;
}

// Two strips linked through their partners, as the processor links them; on
// the heap because a strip is too large to keep two on a small stack.
struct StripPair
{
    ChannelStrip left, right;

    void process (float& l, float& r) noexcept
    {
        l = left.processSample (l, 0.0f);
        r = right.processSample (r, 0.0f);
    }

    void processBlock (float* l, float* r, int numSamples) noexcept
    {
        processStrips (left, &right, l, r, nullptr, numSamples);
    }
};

inline std::unique_ptr<StripPair> makeStripPair (StripScenario scenario, double sampleRate)
{
    auto pair = std::make_unique<StripPair>();
    pair->left.prepare (sampleRate);
    pair->right.prepare (sampleRate);
    pair->left.partner = &pair->right;
    pair->right.partner = &pair->left;
    const StripSettings s = settingsFor (scenario);
    pair->left.update (s);
    pair->right.update (s);
    return pair;
}
