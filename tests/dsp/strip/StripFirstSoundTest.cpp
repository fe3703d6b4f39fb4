// A strip plays its very first samples at its settings' gains: a new or
// restarted strip has no earlier gain to glide from, so gliding up from 0 dB
// would play the start of every render or playback at the wrong level. Every
// later change glides, also across a prepare for a new rate.
#include "dsp/strip/ChannelStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int firstSamples = 64;

// Half full scale: loud enough that the output noise and hum, and the output
// stages' slight level dependence, move the levels measured by 0.1 dB at most.
float sine (int i) { return 0.5f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 997.0 * i / rate)); }

// The first samples of a sine through a new strip, or through one that has
// run a second of silence with the same settings, long enough (100 time
// constants) for any glide to have ended.
std::vector<float> firstOutput (const StripSettings& settings, bool settledFirst)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (settings);
    if (settledFirst)
        for (int i = 0; i < 48000; ++i)
            strip.processSample (0.0f, 0.0f);
    std::vector<float> out;
    for (int i = 0; i < firstSamples; ++i)
        out.push_back (strip.processSample (sine (i), 0.0f));
    return out;
}

double rmsDb (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double> (v) * v;
    return 10.0 * std::log10 (sum / static_cast<double> (x.size()));
}
} // namespace

TEST (StripFirstSound, FirstSamplesAreAtTheSettingsLevel)
{
    struct Case
    {
        const char* name;
        StripSettings settings;
        double expectedDb; // level change against the default settings
    };
    std::vector<Case> cases;
    const auto add = [&] (const char* name, auto change, double expectedDb) {
        StripSettings s;
        change (s);
        cases.push_back ({ name, s, expectedDb });
    };
    add ("fader -40 dB", [] (StripSettings& s) { s.fader = -40.0f; }, -40.0);
    add ("fader +10 dB", [] (StripSettings& s) { s.fader = 10.0f; }, 10.0);
    add ("output trim -20 dB", [] (StripSettings& s) { s.outTrim = -20.0f; }, -20.0);
    add ("line gain -10 dB", [] (StripSettings& s) { s.lineGain = -10.0f; }, -10.0);
    add ("fader and trim", [] (StripSettings& s) { s.fader = -30.0f; s.outTrim = 6.0f; }, -24.0);

    const double reference = rmsDb (firstOutput ({}, false));
    for (const auto& c : cases)
        EXPECT_NEAR (rmsDb (firstOutput (c.settings, false)) - reference, c.expectedDb, 0.1) << c.name;
}

// The microphone gain drives the amplifier rather than setting the level, so
// its first samples are compared with those of a strip whose gain has long
// settled; the other gains are checked the same way too.
TEST (StripFirstSound, NewStripSoundsLikeOneThatHasSettled)
{
    struct Case
    {
        const char* name;
        StripSettings settings;
    };
    std::vector<Case> cases;
    const auto add = [&] (const char* name, auto change) {
        StripSettings s;
        change (s);
        cases.push_back ({ name, s });
    };
    add ("mic gain 50 dB", [] (StripSettings& s) { s.lineSelected = false; s.inGain = 50.0f; });
    add ("mic gain 20 dB with pad", [] (StripSettings& s) { s.lineSelected = false; s.inPad = true; });
    add ("line gain +10 dB, fader -30 dB", [] (StripSettings& s) { s.lineGain = 10.0f; s.fader = -30.0f; });

    for (const auto& c : cases)
    {
        const auto fresh = firstOutput (c.settings, false), settled = firstOutput (c.settings, true);
        double error = 0.0, signal = 0.0;
        for (size_t i = 0; i < fresh.size(); ++i)
        {
            error += static_cast<double> (fresh[i] - settled[i]) * (fresh[i] - settled[i]);
            signal += static_cast<double> (settled[i]) * settled[i];
        }
        EXPECT_LT (10.0 * std::log10 (error / signal), -40.0) << c.name;
    }
}

TEST (StripFirstSound, LaterChangesGlideAlsoAcrossAPrepare)
{
    StripSettings s;
    s.fader = -40.0f;
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (s);
    for (int i = 0; i < 480; ++i)
        strip.processSample (0.0f, 0.0f);
    EXPECT_NEAR (strip.generators.faderGain(), 0.01f, 1e-6f);

    // A new rate in mid-stream keeps the gain where it was, and a change after
    // it glides with 10 ms at the new rate.
    strip.prepare (2.0 * rate);
    s.fader = 0.0f;
    strip.update (s);
    EXPECT_NEAR (strip.generators.faderGain(), 0.01f, 1e-6f);
    for (int i = 0; i < 960; ++i) // one time constant at 96 kHz
        strip.processSample (0.0f, 0.0f);
    EXPECT_NEAR ((strip.generators.faderGain() - 0.01f) / (1.0f - 0.01f), 1.0f - std::exp (-1.0f), 2e-3f);
}

// A strip that restarts after a fault starts anew at its settings.
TEST (StripFirstSound, RestartAfterAFaultStartsAtTheSettings)
{
    StripSettings s;
    s.fader = -40.0f;
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (s);
    strip.processSample (0.0f, 0.0f);
    strip.outputSide.outputLowpass = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (strip.processSample (0.0f, 0.0f), 0.0f);
    EXPECT_NEAR (strip.generators.faderGain(), 0.01f, 1e-6f);
}
