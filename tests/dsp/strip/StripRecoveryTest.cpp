// Bad audio from the host must never leave a channel silent or stuck: the strip
// stays finite through bursts of NaN, infinity, huge and denormal samples and
// comes back to the output of a strip that never saw them.
#include "dsp/strip/ChannelStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int burstStart = 24000;  // 0.5 s
constexpr int burstLength = 480;   // 10 ms
constexpr int totalSamples = 96000; // 2 s

StripSettings everySectionOn()
{
    StripSettings s;
    s.lineSelected = false;
    s.inGain = 50.0f;
    s.hpfOn = true;
    s.lpfOn = true;
    s.lpfHz = 12000.0f;
    s.gateMode = 1;
    s.gateThr = -40.0f;
    s.compOn = true;
    s.compThr = -10.0f;
    s.loGain = s.m1Gain = s.m2Gain = s.hiGain = 9.0f;
    return s;
}

float sine (int i) { return 0.1f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 997.0 * i / rate)); }

// The strip's output for a -20 dBFS sine, with samples [burstStart,
// burstStart + burstLength) replaced by `burst` when `withBurst`.
std::vector<float> render (const StripSettings& settings, bool withBurst, float burst)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (settings);
    std::vector<float> out (totalSamples);
    for (int i = 0; i < totalSamples; ++i)
    {
        const bool inBurst = withBurst && i >= burstStart && i < burstStart + burstLength;
        out[static_cast<size_t> (i)] = strip.processSample (inBurst ? burst : sine (i), 0.0f);
    }
    return out;
}

double rmsDb (const std::vector<float>& x, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += static_cast<double> (x[static_cast<size_t> (i)]) * x[static_cast<size_t> (i)];
    return 10.0 * std::log10 (sum / length + 1e-30);
}

struct BadSample
{
    const char* name;
    float value;
    int recoverySamples; // after the burst, by which the level is back
};

class StripRecovery : public ::testing::TestWithParam<BadSample>
{
};

TEST_P (StripRecovery, StaysFiniteAndComesBack)
{
    const BadSample bad = GetParam();
    for (const StripSettings& settings : { StripSettings {}, everySectionOn() })
    {
        const auto clean = render (settings, false, 0.0f);
        const auto hit = render (settings, true, bad.value);
        for (size_t i = 0; i < hit.size(); ++i)
            ASSERT_TRUE (std::isfinite (hit[i]) && std::abs (hit[i]) < 10.0f) << bad.name << " at sample " << i;

        // Level in 20 ms windows from the recovery point to the end.
        for (int from = burstStart + burstLength + bad.recoverySamples; from + 960 <= totalSamples; from += 960)
            ASSERT_NEAR (rmsDb (hit, from, 960), rmsDb (clean, from, 960), 0.5)
                << bad.name << ", window at sample " << from;
    }
}

// Non-finite samples must be gone within 50 ms; huge finite ones drive the
// whole chain into clipping and the compressor down, so they get the release
// time of the compressor (300 ms) and the DC blockers before the level is back.
INSTANTIATE_TEST_SUITE_P (BadInput, StripRecovery,
                          ::testing::Values (BadSample { "NaN", std::numeric_limits<float>::quiet_NaN(), 2400 },
                                             BadSample { "PlusInfinity", std::numeric_limits<float>::infinity(), 2400 },
                                             BadSample { "MinusInfinity", -std::numeric_limits<float>::infinity(), 2400 },
                                             BadSample { "Denormal", 1e-40f, 2400 },
                                             BadSample { "Plus1e30", 1e30f, 48000 },
                                             BadSample { "Minus1e30", -1e30f, 48000 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StripRecovery, NonFiniteKeyIsReadAsSilence)
{
    StripSettings settings = everySectionOn();
    settings.gateKey = true;
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (settings);
    for (int i = 0; i < 4800; ++i)
        ASSERT_TRUE (std::isfinite (strip.processSample (sine (i), std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isfinite (strip.outputSide.dynamics.gateEnvelopeDb()) && std::isfinite (strip.outputSide.dynamics.compressorEnvelopeDb()));
}

TEST (StripRecovery, AStateThatWentNonFiniteRestartsTheChain)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (everySectionOn());
    for (int i = 0; i < 4800; ++i)
        strip.processSample (sine (i), 0.0f);

    // Whatever poisoned it, a non-finite state must not silence the channel.
    strip.outputSide.outputLowpass = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (strip.processSample (sine (4800), 0.0f), 0.0f);
    double energy = 0.0;
    for (int i = 4801; i < 9600; ++i)
    {
        const float y = strip.processSample (sine (i), 0.0f);
        ASSERT_TRUE (std::isfinite (y)) << i;
        energy += static_cast<double> (y) * y;
    }
    EXPECT_GT (energy, 1.0);
}
} // namespace
