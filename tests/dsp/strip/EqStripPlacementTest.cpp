#include "dsp/strip/ChannelStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = std::numbers::pi;

// Mean-square energy at one frequency (Goertzel); exact for whole cycles.
double energyAt (const std::vector<float>& x, double frequencyHz)
{
    const double coeff = 2.0 * std::cos (2.0 * pi * frequencyHz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x)
    {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = static_cast<double> (x.size());
    return 2.0 * (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (n * n);
}

double meanSquare (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double> (v) * v;
    return sum / static_cast<double> (x.size());
}

// One second of the strip's output for a sine, after half a second to settle
// (gain smoothers, DC blocker, filters).
std::vector<float> runSine (const StripSettings& s, double amplitude, double frequencyHz)
{
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (s);
    std::vector<float> y (static_cast<size_t> (rate));
    for (int n = -static_cast<int> (rate) / 2; n < static_cast<int> (rate); ++n)
    {
        const float out = strip.processSample (static_cast<float> (amplitude * std::sin (2.0 * pi * frequencyHz * n / rate)), 0.0f);
        if (n >= 0)
            y[static_cast<size_t> (n)] = out;
    }
    return y;
}

double levelDb (const std::vector<float>& y, double amplitude, double frequencyHz)
{
    return 10.0 * std::log10 (energyAt (y, frequencyHz) / (0.5 * amplitude * amplitude));
}

// Gain of a strip relative to the default strip fed `referenceGainDb` more:
// the console's rail sag makes the output level depend slightly on the output
// level itself, so the equaliser is judged against the same output level.
double gainAgainstDefaultStripDb (const StripSettings& s, double amplitude, double frequencyHz, double referenceGainDb)
{
    const double referenceAmplitude = amplitude * std::pow (10.0, referenceGainDb / 20.0);
    const double reference = energyAt (runSine (StripSettings {}, referenceAmplitude, frequencyHz), frequencyHz);
    return referenceGainDb + 10.0 * std::log10 (energyAt (runSine (s, amplitude, frequencyHz), frequencyHz) / reference);
}

// Everything but the fundamental, relative to it.
double thdPlusNoiseDb (const std::vector<float>& y, double frequencyHz)
{
    const double fundamental = energyAt (y, frequencyHz);
    return 10.0 * std::log10 ((meanSquare (y) - fundamental) / fundamental);
}
} // namespace

TEST (EqStripPlacement, DefaultStripKeepsTheLevelOfAQuietSine)
{
    const double amplitude = 0.1; // -20 dBFS
    const auto y = runSine (StripSettings {}, amplitude, 1000.0);
    const double gainDb = levelDb (y, amplitude, 1000.0);
    EXPECT_NEAR (gainDb, 0.0, 0.5);

    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (StripSettings {});
    std::vector<float> silence (static_cast<size_t> (rate));
    for (auto& v : silence)
        v = strip.processSample (0.0f, 0.0f);
    std::printf ("default strip, -20 dBFS 1 kHz: gain %.3f dB, THD+N %.1f dB; noise floor %.1f dBFS rms\n", gainDb,
                 thdPlusNoiseDb (y, 1000.0), 10.0 * std::log10 (meanSquare (silence)));
}

// An 18 dB LMF boost at 580 Hz reaches the audio only where the equaliser
// sits in the audio path; "EQ to Sidechain" overrides "EQ Pre-Dyn". Every
// amplifier loses about 0.012 dB at small signals and each half-band filter
// up to 0.02 dB, so paths with and without the equaliser differ by 0.1 dB.
TEST (EqStripPlacement, SidechainPlacementKeepsTheEqualiserOutOfTheAudio)
{
    struct Case
    {
        const char* name;
        bool sidechain, preDyn;
        double expectedDb;
    };
    const Case cases[] = { { "after the dynamics", false, false, 18.0 },
                           { "before the dynamics", false, true, 18.0 },
                           { "to the sidechain", true, false, 0.0 },
                           { "to the sidechain, pre-dyn also on", true, true, 0.0 } };
    const double amplitude = 0.01;
    for (const auto& c : cases)
    {
        StripSettings s;
        s.m1Freq = 580.0f;
        s.m1Gain = 18.0f;
        s.eqSidechain = c.sidechain;
        s.eqPreDyn = c.preDyn;
        EXPECT_NEAR (gainAgainstDefaultStripDb (s, amplitude, 580.0, c.expectedDb), c.expectedDb, 0.15) << c.name;
    }
}

// The amplifier after the equaliser runs even with the equaliser switched
// out, but not when the equaliser only feeds the detector: a line signal
// raised to 35 V clips it (fader down so that the output amplifier does not).
// What distortion remains when it is bypassed comes from the gain cell's
// colour, whose curve ends at 8 times full scale.
TEST (EqStripPlacement, SidechainPlacementAlsoBypassesTheEqualiserAmplifier)
{
    StripSettings s;
    s.lineGain = 20.0f;
    s.fader = -20.0f;
    s.eqOn = false;
    const double inPath = thdPlusNoiseDb (runSine (s, 1.0, 1000.0), 1000.0);
    s.eqSidechain = true;
    const double bypassed = thdPlusNoiseDb (runSine (s, 1.0, 1000.0), 1000.0);
    std::printf ("35 V into the equaliser amplifier: THD+N %.1f dB in the path, %.1f dB bypassed\n", inPath, bypassed);
    EXPECT_LT (bypassed, inPath - 30.0);
}

// A 580 Hz tone 10 dB under the compressor's threshold, boosted 18 dB by the
// LMF band: the compressor acts only when the equaliser comes first.
TEST (EqStripPlacement, PreDynamicsPlacementFeedsTheBoostToTheCompressor)
{
    const double amplitude = 0.01; // -40 dBFS against a -30 dBFS threshold
    for (bool preDyn : { false, true })
    {
        StripSettings s;
        s.m1Freq = 580.0f;
        s.m1Gain = 18.0f;
        s.eqPreDyn = preDyn;
        s.compOn = true;
        s.compThr = -10.0f;
        s.compAuto = false;
        const double gainDb = gainAgainstDefaultStripDb (s, amplitude, 580.0, 18.0);
        if (preDyn)
        {
            EXPECT_LT (gainDb, 18.0 - 3.0) << "equaliser before the dynamics";
        }
        else
        {
            EXPECT_NEAR (gainDb, 18.0, 0.15) << "equaliser after the dynamics";
        }
        std::printf ("EQ %s the dynamics: 580 Hz gain %.2f dB\n", preDyn ? "before" : "after", gainDb);
    }
}
