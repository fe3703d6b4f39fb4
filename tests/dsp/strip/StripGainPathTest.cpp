#include "dsp/strip/ChannelStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

struct PreparedStrip
{
    explicit PreparedStrip (const StripSettings& s = {})
    {
        strip.prepare (rate);
        strip.update (s);
    }
    ChannelStrip strip;
};
} // namespace

TEST (StripGainPath, GainChangesGlideWithTenMilliseconds)
{
    StripSettings s;
    PreparedStrip p (s);
    for (int i = 0; i < 4800; ++i)
        p.strip.processSample (0.0f, 0.0f);
    ASSERT_NEAR (p.strip.inputGain, 1.0f, 1e-6f);

    s.lineGain = 10.0f;
    s.fader = -20.0f;
    p.strip.update (s);
    for (int i = 0; i < 480; ++i) // one time constant
        p.strip.processSample (0.0f, 0.0f);
    const float lineTarget = std::pow (10.0f, 0.5f);
    EXPECT_NEAR ((p.strip.inputGain - 1.0f) / (lineTarget - 1.0f), 1.0f - std::exp (-1.0f), 2e-3f);
    EXPECT_NEAR ((p.strip.faderGain - 1.0f) / (0.1f - 1.0f), 1.0f - std::exp (-1.0f), 2e-3f);
}

TEST (StripGainPath, MicLineSwitchJumpsWithoutGlide)
{
    StripSettings s; // line path at 0 dB
    PreparedStrip p (s);
    p.strip.processSample (0.0f, 0.0f);
    s.lineSelected = false; // microphone path at "Mic Gain" 20 dB
    p.strip.update (s);
    EXPECT_FLOAT_EQ (p.strip.inputGain, 10.0f);
    s.lineSelected = true;
    p.strip.update (s);
    EXPECT_FLOAT_EQ (p.strip.inputGain, 1.0f);
}

TEST (StripGainPath, PadLeavesSmallSignalsUnchanged)
{
    StripSettings plain;
    StripSettings padded;
    padded.inPad = true;
    PreparedStrip a (plain), b (padded);
    double maxDifference = 0.0;
    for (int i = 0; i < 4800; ++i)
    {
        const float x = 0.01f * std::sin (2.0f * 3.14159265f * 440.0f * float (i) / float (rate));
        maxDifference = std::max (maxDifference, double (std::abs (a.strip.processSample (x, 0.0f) - b.strip.processSample (x, 0.0f))));
    }
    EXPECT_LT (maxDifference, 1e-5); // a 0.01 peak signal: -60 dB relative
}

TEST (StripGainPath, PhaseInvertFlipsTheSignal)
{
    StripSettings inverted;
    inverted.phase = true;
    PreparedStrip a, b (inverted);
    for (int i = 0; i < 2000; ++i)
    {
        const float x = 0.2f * std::sin (0.01f * float (i));
        EXPECT_NEAR (a.strip.processSample (x, 0.0f), -b.strip.processSample (x, 0.0f), 1e-4f) << i;
    }
}

TEST (StripGainPath, NonFiniteOutputBecomesZero)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        PreparedStrip p;
        EXPECT_EQ (p.strip.processSample (bad, 0.0f), 0.0f) << bad;
    }
}
