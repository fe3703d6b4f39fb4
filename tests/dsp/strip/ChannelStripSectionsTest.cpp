#include "dsp/strip/ChannelStrip.h"
#include "support/InputProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int oneSecond = 48000;

StripSettings microphonePath()
{
    StripSettings s;
    s.lineSelected = false;
    return s;
}

double amplitudeAt (const std::vector<float>& y, double frequencyHz)
{
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        sum += static_cast<double> (y[i]) * std::polar (1.0, -2.0 * std::numbers::pi * frequencyHz * static_cast<double> (i) / rate);
    return 2.0 * std::abs (sum) / static_cast<double> (y.size());
}
} // namespace

// While signal flows the console adds its 50 Hz hum (8e-6) and its 100 Hz
// tone (6.4e-6); a 1 kHz signal contributes nothing at those frequencies.
TEST (ChannelStripAmbience, SignalBringsHumAndToneAtTheirLevels)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (StripSettings {});
    std::vector<float> y;
    for (int i = 0; i < 2 * oneSecond; ++i)
    {
        const float x = 0.1f * static_cast<float> (std::sin (2.0 * std::numbers::pi * 1000.0 * i / rate));
        const float out = strip.processSample (x, 0.0f);
        if (i >= oneSecond)
            y.push_back (out);
    }
    EXPECT_NEAR (amplitudeAt (y, 50.0), 8e-6, 0.4e-6);
    EXPECT_NEAR (amplitudeAt (y, 100.0), 6.4e-6, 0.3e-6);
    EXPECT_NEAR (amplitudeAt (y, 150.0), 0.03 * 8e-6, 0.1e-6); // the hum's third harmonic
    EXPECT_NEAR (amplitudeAt (y, 1000.0), 0.1, 0.001);
}

TEST (ChannelStripAmbience, SilenceBringsNeitherHumNorTone)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (microphonePath());
    // The amplifiers' small rest offsets make a brief start-up transient that
    // the output DC blocker removes; the steady state is what counts.
    for (int i = 0; i < 2 * oneSecond; ++i)
        strip.processSample (0.0f, 0.0f);
    std::vector<float> y;
    for (int i = 0; i < oneSecond; ++i)
        y.push_back (strip.processSample (0.0f, 0.0f));
    EXPECT_LT (amplitudeAt (y, 50.0), 1e-7);
    EXPECT_LT (amplitudeAt (y, 100.0), 1e-7);
}

// A core state gone non-finite makes the transformer's output non-finite:
// the strip resets the transformer, passes that sample by it and carries on
// from the prepared state.
TEST (ChannelStripTransformer, NonFiniteOutputResetsTheTransformer)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (microphonePath());
    TransformerModel reference;
    reference.prepare (rate);

    InputProbe::transformer (strip.inputSection).field = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (std::isfinite (strip.processSample (0.0f, 0.0f)));
    EXPECT_EQ (InputProbe::transformer (strip.inputSection).field, 0.0f);
    EXPECT_EQ (InputProbe::transformerLowpass (strip.inputSection), 0.0f);
    for (int i = 0; i < 4800; ++i)
    {
        const float x = 0.5f * static_cast<float> (std::sin (2.0 * std::numbers::pi * 50.0 * i / rate));
        ASSERT_TRUE (std::isfinite (strip.processSample (x, 0.0f))) << i;
        reference.process (x);
    }
    EXPECT_EQ (InputProbe::transformer (strip.inputSection).field, reference.field);
    EXPECT_EQ (InputProbe::transformer (strip.inputSection).magnetisation, reference.magnetisation);
}

// Transformer outputs below 1e-25 are flushed to 0 before the low-pass.
TEST (ChannelStripTransformer, TinyOutputsAreFlushed)
{
    struct Case
    {
        float input;
        bool expectZero;
    };
    const Case cases[] = { { 1e-27f, true }, { -5e-26f, true }, { 1e-24f, false } };
    for (const auto& c : cases)
    {
        ChannelStrip strip;
        strip.prepare (rate);
        strip.update (microphonePath());
        strip.processSample (c.input, 0.0f);
        EXPECT_EQ (InputProbe::transformerLowpass (strip.inputSection) == 0.0f, c.expectZero) << c.input;
    }
}

// Non-finite host samples read as silence: every section keeps its state
// clean, so the output matches a strip that was fed zeros instead.
TEST (ChannelStripRobustness, NonFiniteInputsReadAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (const bool line : { true, false })
    {
        StripSettings s;
        s.lineSelected = line;
        s.hpfOn = true;
        s.lpfOn = true;
        s.compOn = true;
        s.gateMode = 1;
        ChannelStrip fed, clean;
        fed.prepare (rate);
        clean.prepare (rate);
        fed.update (s);
        clean.update (s);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (fed.processSample (bad[i], bad[2 - i]), clean.processSample (0.0f, 0.0f)) << line;
        }
        for (int i = 0; i < oneSecond; ++i)
        {
            const float x = 0.3f * static_cast<float> (std::sin (2.0 * std::numbers::pi * 440.0 * i / rate));
            ASSERT_EQ (fed.processSample (x, x), clean.processSample (x, x)) << (line ? "line " : "microphone ") << i;
        }
    }
}
