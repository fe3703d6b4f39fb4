/*
 * Tests for the gain stages of ChannelStrip. Each test builds a strip prepared at 48 kHz with
 * given settings, feeds processSample a signal with a zero key, and then reads either the
 * generators' input and fader gains or the output level. Gain changes must follow an exponential
 * glide with a 10 ms time constant, while the mic/line switch jumps at once. The input pad must
 * not change small signals, phase invert must flip the output, and a non-finite output must become
 * zero.
 */
#include "dsp/strip/ChannelStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

struct PreparedStrip
{
    // The strip is prepared first and then given its settings, the order used throughout.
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
    // 4800 samples is 100 ms, ten time constants, so the gain has settled before the change.
    for (int i = 0; i < 4800; ++i)
        p.strip.processSample (0.0f, 0.0f);
    ASSERT_NEAR (p.strip.generators.inputGain(), 1.0f, 1e-6f);

    s.lineGain = 10.0f;
    s.fader = -20.0f;
    p.strip.update (s);
    for (int i = 0; i < 480; ++i) // one time constant
        p.strip.processSample (0.0f, 0.0f);
    // 10 dB of line gain is 10^0.5 ≈ 3.162, and -20 dB of fader is 0.1. After one time constant an
    // exponential glide has covered 1 - e^-1 ≈ 0.632 of the way.
    const float lineTarget = std::pow (10.0f, 0.5f);
    EXPECT_NEAR ((p.strip.generators.inputGain() - 1.0f) / (lineTarget - 1.0f), 1.0f - std::exp (-1.0f), 2e-3f);
    EXPECT_NEAR ((p.strip.generators.faderGain() - 1.0f) / (0.1f - 1.0f), 1.0f - std::exp (-1.0f), 2e-3f);
}

TEST (StripGainPath, MicLineSwitchJumpsWithoutGlide)
{
    StripSettings s; // line path at 0 dB
    PreparedStrip p (s);
    p.strip.processSample (0.0f, 0.0f);
    s.lineSelected = false; // microphone path at "Mic Gain" 20 dB
    p.strip.update (s);
    // The 20 dB mic gain is 10 in linear terms, reached by update alone, before any sample is
    // processed.
    EXPECT_FLOAT_EQ (p.strip.generators.inputGain(), 10.0f);
    s.lineSelected = true;
    p.strip.update (s);
    EXPECT_FLOAT_EQ (p.strip.generators.inputGain(), 1.0f);
}

namespace
{
// Level in dB of a 440 Hz sine of the given peak through a strip, after a
// second of settling.
double sineLevelDb (const StripSettings& s, float amplitude)
{
    PreparedStrip p (s);
    double sum = 0.0;
    const int settle = 48000, measure = 48000;
    for (int i = 0; i < settle + measure; ++i)
    {
        const float x = amplitude * std::sin (2.0f * 3.14159265f * 440.0f * float (i) / float (rate));
        const float y = p.strip.processSample (x, 0.0f);
        if (i >= settle)
            sum += double (y) * y;
    }
    // A sine of peak A has a mean square of A²/2, so the result is the strip's gain in dB relative
    // to its input.
    return 10.0 * std::log10 (sum / measure / (0.5 * amplitude * amplitude));
}
} // namespace

TEST (StripGainPath, PadLeavesSmallSignalsUnchanged)
{
    StripSettings padded;
    padded.inPad = true;
    // At 0.03 peak the pad may move the level by no more than 0.3 dB.
    EXPECT_NEAR (sineLevelDb (padded, 0.03f), sineLevelDb ({}, 0.03f), 0.3);
}

TEST (StripGainPath, PhaseInvertFlipsTheSignal)
{
    StripSettings inverted;
    inverted.phase = true;
    PreparedStrip a, b (inverted);
    double difference = 0.0, sum = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        const float x = 0.2f * std::sin (2.0f * 3.14159265f * 440.0f * float (i) / float (rate));
        const float ya = a.strip.processSample (x, 0.0f), yb = b.strip.processSample (x, 0.0f);
        if (i >= 24000)
        {
            // If b is the exact negative of a, the sum ya + yb cancels, so its energy measures how
            // far the inversion falls short.
            difference += double (ya + yb) * (ya + yb);
            sum += double (ya) * ya;
        }
    }
    EXPECT_LT (10.0 * std::log10 (difference / sum), -40.0); // only the amplifiers' even-order colour differs
}

TEST (StripGainPath, NonFiniteOutputBecomesZero)
{
    // An infinite trim gain makes every output sample infinite or NaN.
    StripSettings s;
    s.outTrim = std::numeric_limits<float>::infinity();
    PreparedStrip p (s);
    // This includes a zero input, which still meets the infinite trim.
    for (float x : { 0.0f, 0.5f, -0.5f })
        EXPECT_EQ (p.strip.processSample (x, 0.0f), 0.0f) << x;
}
