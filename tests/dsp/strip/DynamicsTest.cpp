#include "dsp/strip/GainReductionMeter.h"
#include "dsp/strip/StripDynamics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

float dbToLevel (float db) { return std::pow (10.0f, db / 20.0f); }

StripSettings compressorSettings (float ratio, float releaseMs = 300.0f)
{
    StripSettings s;
    s.compOn = true;
    s.compThr = 0.0f; // -20 dBFS
    s.compRatio = ratio;
    s.compRel = releaseMs;
    return s;
}

StripSettings gateSettings (int mode, float hysteresisDb = 2.0f, float rangeDb = 40.0f)
{
    StripSettings s;
    s.gateMode = mode;
    s.gateThr = -10.0f; // -30 dBFS
    s.gateHyst = hysteresisDb;
    s.gateRange = rangeDb;
    // A short release lets the float gain settle within 0.01 dB of its target
    // (with 300 ms it stalls about 0.03 dB short at -40 dB).
    s.gateRel = 5.0f;
    return s;
}

// Feeds a steady detector level and returns the last total gain change.
float holdLevel (StripDynamics& d, float levelDb, double seconds)
{
    const float x = levelDb <= -300.0f ? 0.0f : dbToLevel (levelDb);
    float g = 0.0f;
    for (int i = 0; i < static_cast<int> (seconds * rate); ++i)
        g = d.processSample (x);
    return g;
}
} // namespace

// Static curve: a steady level long enough for every envelope to settle,
// against hand-computed points of the 6 dB quadratic knee and the ratios.
TEST (DynamicsCompressor, StaticGainFollowsTheKneeAndRatio)
{
    struct Case
    {
        const char* name;
        float ratioKnob;
        bool thresholdPull;
        float levelDb;
        float expectedDb;
    };
    const Case cases[] = {
        { "ratio 4 at the threshold", 4.0f, false, -20.0f, -0.5625f },
        { "ratio 4, 10 dB over", 4.0f, false, -10.0f, -7.5f },
        { "ratio 4, 2 dB under (inside the knee)", 4.0f, false, -22.0f, -0.0625f },
        { "ratio 4, 3 dB under (knee edge)", 4.0f, false, -23.0f, 0.0f },
        { "ratio 4, 20 dB under", 4.0f, false, -40.0f, 0.0f },
        { "ratio 2, 3 dB over (knee edge)", 2.0f, false, -17.0f, -1.5f },
        { "ratio 1 never compresses", 1.0f, false, 0.0f, 0.0f },
        { "ratio below 1 counts as 1", 0.5f, false, 0.0f, 0.0f },
        { "ratio 19.4 is still a ratio", 19.4f, false, -10.0f, -9.4845f },
        { "ratio 19.5 limits at 1000:1", 19.5f, false, -10.0f, -9.99f },
        { "top of the knob limits at 1000:1", 20.0f, false, 0.0f, -19.98f },
        { "threshold pull moves it to -40 dBFS", 4.0f, true, -30.0f, -7.5f },
    };
    for (const auto& c : cases)
    {
        StripDynamics d;
        d.prepare (rate);
        auto s = compressorSettings (c.ratioKnob);
        s.compThrPull = c.thresholdPull;
        d.update (s);
        const float g = holdLevel (d, c.levelDb, 1.0);
        EXPECT_NEAR (g, c.expectedDb, 1e-3f) << c.name;
        EXPECT_EQ (d.compressorDb(), g) << c.name;
    }
}

// Time for the level envelope to cover 63 % of a level step: about 7 ms for
// a step too small for the peak envelope to lead, 1 ms for a transient that
// the peak envelope leads by 12 dB or more, 0.1 ms with the fast switch.
TEST (DynamicsCompressor, AttackSpeedsUpOnTransients)
{
    struct Case
    {
        const char* name;
        float fromDb, toDb;
        bool fast;
        double expectedMs, toleranceMs;
    };
    const Case cases[] = {
        { "0.1 dB creep: no lead, slowest attack", -20.0f, -19.9f, false, 7.0, 0.1 },
        { "60 dB transient: fully led attack", -60.0f, 0.0f, false, 1.0, 0.1 },
        { "6 dB step: partly led attack", -20.0f, -14.0f, false, 4.0, 1.5 },
        { "60 dB transient, fast switch", -60.0f, 0.0f, true, 0.1, 0.05 },
    };
    for (const auto& c : cases)
    {
        StripDynamics d;
        d.prepare (rate);
        auto s = compressorSettings (4.0f);
        s.compFast = c.fast;
        d.update (s);
        holdLevel (d, c.fromDb, 1.0);
        const float target = c.fromDb + 0.632f * (c.toDb - c.fromDb);
        int samples = 0;
        while (d.compressorEnvelopeDb() < target && samples < 48000)
        {
            d.compressorGain (c.toDb);
            ++samples;
        }
        EXPECT_NEAR (samples * 1000.0 / rate, c.expectedMs, c.toleranceMs) << c.name;
    }
}

// The release time constant measured from the first sample after the level
// drops to silence: the fraction of the distance covered in one sample is
// 1 - exp(-1 / (T rate)).
TEST (DynamicsCompressor, ReleaseIsFixedBelow2900MsAndAutomaticFrom2900Ms)
{
    struct Case
    {
        const char* name;
        float releaseKnobMs;
        float steadyLevelDb; // with a 1000:1 limiter at -20 dBFS
        double expectedMs;
    };
    const Case cases[] = {
        { "fixed 300 ms", 300.0f, -14.0f, 300.0 },
        { "2899 ms is still fixed", 2899.0f, -23.0f, 2899.0 },
        { "2900 ms: automatic, 60 ms near 0 dB", 2900.0f, -23.0f, 60.0 },
        { "3300 ms: automatic, 60 ms near 0 dB", 3300.0f, -23.0f, 60.0 },
        { "automatic, 400 ms at 6 dB", 3000.0f, -14.0f, 400.0 },
        { "automatic, 2400 ms at 12 dB", 3000.0f, -8.0f, 2400.0 },
        { "automatic, 2400 ms beyond 12 dB", 3000.0f, 0.0f, 2400.0 },
    };
    for (const auto& c : cases)
    {
        StripDynamics d;
        d.prepare (rate);
        d.update (compressorSettings (20.0f, c.releaseKnobMs));
        holdLevel (d, c.steadyLevelDb, 1.0);
        const double before = d.compressorEnvelopeDb();
        d.processSample (0.0f); // -140 dBFS
        const double fraction = (d.compressorEnvelopeDb() - before) / (-140.0 - before);
        const double measuredMs = -1000.0 / (rate * std::log (1.0 - fraction));
        EXPECT_NEAR (measuredMs, c.expectedMs, 0.01 * c.expectedMs) << c.name;
    }
}

TEST (DynamicsGate, HysteresisHoldsTheGateOpenDownToTheClosingThreshold)
{
    struct Case
    {
        const char* name;
        float hysteresisKnobDb;
        float levelAfterOpeningDb;
        bool expectOpen;
    };
    // Opening threshold -30 dBFS.
    const Case cases[] = {
        { "hysteresis 0 still holds 0.5 dB under", 0.0f, -30.5f, true },
        { "hysteresis 0 closes 1.5 dB under", 0.0f, -31.5f, false },
        { "hysteresis 2 holds 1.5 dB under", 2.0f, -31.5f, true },
        { "hysteresis 2 closes 2.5 dB under", 2.0f, -32.5f, false },
        { "hysteresis 6 holds 5.5 dB under", 6.0f, -35.5f, true },
        { "hysteresis 6 closes 6.5 dB under", 6.0f, -36.5f, false },
    };
    for (const auto& c : cases)
    {
        StripDynamics d;
        d.prepare (rate);
        d.update (gateSettings (2, c.hysteresisKnobDb, 40.0f));
        holdLevel (d, -20.0f, 0.5);
        ASSERT_TRUE (d.gateIsOpen()) << c.name;
        const float g = holdLevel (d, c.levelAfterOpeningDb, 3.0);
        EXPECT_EQ (d.gateIsOpen(), c.expectOpen) << c.name;
        EXPECT_NEAR (g, c.expectOpen ? 0.0f : -40.0f, 1e-3f) << c.name;
    }
}

// A steady level below the closing threshold (-32 dBFS), never opened.
TEST (DynamicsGate, ExpanderSlopeAndGateRange)
{
    struct Case
    {
        const char* name;
        int mode;
        bool invert;
        float rangeDb;
        float levelDb;
        float expectedDb;
    };
    const Case cases[] = {
        { "expander 1:2, 10 dB under closing", 1, false, 40.0f, -42.0f, -10.0f },
        { "expander 1:2, 25 dB under closing", 1, false, 40.0f, -57.0f, -25.0f },
        { "expander stops at the range", 1, false, 40.0f, -92.0f, -40.0f },
        { "expander with a small range", 1, false, 15.0f, -57.0f, -15.0f },
        { "expander between the thresholds", 1, false, 40.0f, -31.0f, 0.0f },
        { "gate closed: full range", 2, false, 25.0f, -42.0f, -25.0f },
        { "gate closed just under closing: full range", 2, false, 40.0f, -32.5f, -40.0f },
        { "gate open", 2, false, 40.0f, -10.0f, 0.0f },
        { "negative range counts as 0", 2, false, -5.0f, -60.0f, 0.0f },
        { "inverted: key above the threshold ducks", 2, true, 30.0f, -10.0f, -30.0f },
        { "inverted: quiet key passes", 2, true, 30.0f, -60.0f, 0.0f },
        { "inverted expander: key above ducks", 1, true, 30.0f, -10.0f, -30.0f },
        { "silence reads as -140 dBFS", 1, false, 200.0f, -1000.0f, -108.0f },
    };
    for (const auto& c : cases)
    {
        StripDynamics d;
        d.prepare (rate);
        auto s = gateSettings (c.mode, 2.0f, c.rangeDb);
        s.gateInv = c.invert;
        d.update (s);
        const float g = holdLevel (d, c.levelDb, 5.0);
        // The 32 ms level envelope settles in float to about 0.01 dB of a
        // level as low as -140 dBFS.
        EXPECT_NEAR (g, c.expectedDb, 0.02f) << c.name;
        EXPECT_EQ (d.gateDb(), g) << c.name;
    }
}

TEST (DynamicsGate, OpensWithTheAttackTimeAndClosesWithTheRelease)
{
    struct Case
    {
        const char* name;
        bool fast;
        float releaseMs;
        bool opening;
        double expectedMs;
    };
    const Case cases[] = {
        { "opens in about 1 ms", false, 300.0f, true, 1.0 },
        { "opens in about 0.1 ms with fast", true, 300.0f, true, 0.1 },
        { "closes with the 300 ms release", false, 300.0f, false, 300.0 },
        { "closes with the 50 ms release", false, 50.0f, false, 50.0 },
    };
    for (const auto& c : cases)
    {
        StripDynamics d;
        d.prepare (rate);
        auto s = gateSettings (2, 2.0f, 40.0f);
        s.gateFast = c.fast;
        s.gateRel = c.releaseMs;
        d.update (s);
        holdLevel (d, c.opening ? -80.0f : -10.0f, 2.0);
        // Opening: the gain rises from -40 dB towards 0 after the envelope
        // crosses; closing: it falls from 0 towards -40 dB. Time to 63 %
        // after the gate state flips.
        const float x = dbToLevel (c.opening ? -10.0f : -80.0f);
        int sinceFlip = -1;
        const float target = c.opening ? -40.0f * 0.368f : -40.0f * 0.632f;
        for (int i = 0; i < 96000; ++i)
        {
            const float g = d.processSample (x);
            if (sinceFlip < 0 && d.gateIsOpen() == c.opening)
                sinceFlip = 0;
            else if (sinceFlip >= 0)
                ++sinceFlip;
            if (sinceFlip >= 0 && (c.opening ? g >= target : g <= target))
                break;
        }
        EXPECT_NEAR (sinceFlip * 1000.0 / rate, c.expectedMs, 0.1 * c.expectedMs + 0.05) << c.name;
    }
}

TEST (DynamicsReadouts, OffSectionsReadAsZeroWhatEverTheirLastValue)
{
    StripDynamics d;
    d.prepare (rate);
    auto s = compressorSettings (4.0f);
    s.gateMode = 2;
    s.gateThr = -10.0f;
    d.update (s);
    holdLevel (d, -10.0f, 1.0); // compressing, gate open
    holdLevel (d, -60.0f, 0.01);
    EXPECT_LT (d.compressorDb(), -5.0f);
    EXPECT_EQ (d.activeCompGainDb(), d.compressorDb());

    s.compOn = false;
    s.gateMode = 0;
    d.update (s);
    // The strip stops calling the detectors; stale values must not reach
    // the meters or the partner strip.
    EXPECT_EQ (d.activeCompGainDb(), 0.0f);
    EXPECT_EQ (d.activeGateGainDb(), 0.0f);
}

TEST (DynamicsReadouts, MeterValueOfAGainChange)
{
    struct Case
    {
        float gainDb, expected;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { -6.0206f, 0.5f }, { -20.0f, 0.9f }, { -200.0f, 1.0f }, { 3.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (gainReductionMeterValue (c.gainDb), c.expected, 1e-5f) << c.gainDb << " dB";
}
