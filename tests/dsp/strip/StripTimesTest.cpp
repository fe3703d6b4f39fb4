// The strip's own followers keep their times at every host rate: the
// automatic makeup (34.7 ms), the input hiss's low-pass (4.6 ms) and the
// signal-activity follower (1.0 ms up, 69 ms down), all set as per-sample
// coefficients at 48 kHz, where they must stay exactly as they were.
#include "dsp/strip/ChannelStrip.h"
#include "support/GeneratorsProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr double rates[] { 44100.0, 48000.0, 96000.0, 192000.0 };

// Time constants of the per-sample coefficients at 48 kHz, -1 / (48 kHz ln (1 - c)).
constexpr double makeupMs = 34.7131;
constexpr double hissMs = 4.6195;
constexpr double activityRiseMs = 1.0313;
constexpr double activityFallMs = 69.4340;

std::unique_ptr<ChannelStrip> preparedStrip (double rate, const StripSettings& s)
{
    auto strip = std::make_unique<ChannelStrip>();
    strip->prepare (rate);
    strip->update (s);
    return strip;
}

// Milliseconds from the first sample at which `reached (from)` holds to the
// first at which `reached (to)` holds, feeding `input (i)` meanwhile.
double msBetween (ChannelStrip& strip, double rate, const std::function<float (int)>& input,
                  const std::function<bool (double)>& reached, double from, double to)
{
    int start = -1;
    for (int i = 0; i < static_cast<int> (rate); ++i)
    {
        strip.processSample (input (i), 0.0f);
        if (start < 0 && reached (from))
            start = i;
        if (start >= 0 && reached (to))
            return 1000.0 * (i - start) / rate;
    }
    return -1.0;
}
} // namespace

TEST (StripTimes, CoefficientsAt48kHzAreTheOriginalOnes)
{
    auto strip = preparedStrip (48000.0, {});
    EXPECT_EQ (strip->autoGainCoeff, 0.0006f);
    EXPECT_EQ (GeneratorsProbe::hissLowpassCoeff (strip->generators), 0.0045f);
    EXPECT_EQ (strip->activityRiseCoeff, 0.02f);
    EXPECT_EQ (strip->activityFallCoeff, 0.0003f);
}

// With the compressor settled at 6 dB of reduction, the automatic makeup
// switched on rises towards +6 dB and covers 1 - 1/e of the way in one time
// constant.
TEST (StripTimes, AutomaticMakeupTakesTheSameTimeAtEveryRate)
{
    StripSettings s;
    s.compOn = true;
    s.compThr = 0.0f;   // -20 dBFS
    s.compRatio = 4.0f; // -12 dBFS is 8 dB over: -6 dB
    s.compAuto = false;
    for (const double rate : rates)
    {
        auto strip = preparedStrip (rate, s);
        const float in = std::pow (10.0f, -12.0f / 20.0f);
        const auto constantInput = [in] (int) { return in; };
        for (int i = 0; i < static_cast<int> (rate / 5); ++i) // 200 ms: the compressor's 7 ms attack has settled
            strip->processSample (in, 0.0f);
        ASSERT_NEAR (strip->outputSide.dynamics.compressorDb(), -6.0f, 0.01f) << rate; // the line amplifier colours the level a little

        s.compAuto = true;
        strip->update (s);
        const auto remainingShareAtMost = [&] (double share) {
            return (-strip->outputSide.dynamics.compressorDb() - strip->outputSide.autoGainDb) / -strip->outputSide.dynamics.compressorDb() <= share;
        };
        const double ms = msBetween (*strip, rate, constantInput, remainingShareAtMost, 1.0, std::exp (-1.0));
        EXPECT_NEAR (ms, makeupMs, 0.02 * makeupMs) << rate;
        s.compAuto = false;
    }
}

// The hiss generator is seeded alike in two strips, so the difference of
// their hiss low-passes decays exactly with the low-pass's time constant.
TEST (StripTimes, HissLowpassTakesTheSameTimeAtEveryRate)
{
    for (const double rate : rates)
    {
        auto a = preparedStrip (rate, {}), b = preparedStrip (rate, {});
        float& lowpassA = GeneratorsProbe::hissLowpass (a->generators);
        float& lowpassB = GeneratorsProbe::hissLowpass (b->generators);
        lowpassB = 1.0f;
        int samples = 0;
        while (lowpassB - lowpassA > std::exp (-1.0f) && samples < static_cast<int> (rate))
        {
            a->processSample (0.0f, 0.0f);
            b->processSample (0.0f, 0.0f);
            ++samples;
        }
        EXPECT_NEAR (1000.0 * samples / rate, hissMs, 0.02 * hissMs + 1000.0 / rate) << rate;
    }
}

// Activity rises quickly when signal starts and falls slowly when it stops;
// each time is measured between two points of the exponential, so the
// chain's delay does not count.
TEST (StripTimes, ActivityFollowerTakesTheSameTimesAtEveryRate)
{
    for (const double rate : rates)
    {
        auto strip = preparedStrip (rate, {});
        const auto sine = [rate] (int i) { return 0.5f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 997.0 * i / rate)); };
        const auto activityAtLeast = [&] (double level) { return strip->outputSide.activity >= level; };
        const auto activityAtMost = [&] (double level) { return strip->outputSide.activity <= level; };

        const double riseMs = msBetween (*strip, rate, sine, activityAtLeast, 0.5, 1.0 - 0.5 * std::exp (-1.0));
        EXPECT_NEAR (riseMs, activityRiseMs, 0.05 * activityRiseMs + 1000.0 / rate) << rate;

        for (int i = 0; i < static_cast<int> (rate / 2); ++i)
            strip->processSample (sine (i), 0.0f);
        const double fallMs = msBetween (*strip, rate, [] (int) { return 0.0f; }, activityAtMost, 0.5, 0.5 * std::exp (-1.0));
        EXPECT_NEAR (fallMs, activityFallMs, 0.02 * activityFallMs) << rate;
    }
}
