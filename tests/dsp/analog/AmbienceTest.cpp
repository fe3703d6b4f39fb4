#include "support/AmbienceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
} // namespace

// Prepare re-seeds every engine, so a used ambience replays exactly the
// draws of a freshly prepared one.
TEST (AmbienceSeeding, EveryPrepareRestartsTheSameSequences)
{
    ConsoleAmbience fresh, used;
    fresh.prepare (rate);
    used.prepare (rate);
    for (int i = 0; i < 5 * 48000; ++i)
        used.process (0.3f);
    used.prepare (rate);
    EXPECT_TRUE (AmbienceProbe::supplyDrift (used).engine == AmbienceProbe::supplyDrift (fresh).engine);
    EXPECT_TRUE (AmbienceProbe::mainsDrift (used).engine == AmbienceProbe::mainsDrift (fresh).engine);
    EXPECT_TRUE (AmbienceProbe::supplyNoise (used).engine == AmbienceProbe::supplyNoise (fresh).engine);
    EXPECT_TRUE (AmbienceProbe::sagEngine (used) == AmbienceProbe::sagEngine (fresh));
    EXPECT_TRUE (AmbienceProbe::railNoise (used).engine == AmbienceProbe::railNoise (fresh).engine);
    EXPECT_EQ (AmbienceProbe::humPhase (used), 0.0);
    EXPECT_EQ (AmbienceProbe::tickCounter (used), 0u);
}

// Two strips prepared alike draw identical sequences; only the load differs.
// A level of 1 draws 0.5 mA more, which is 0.5 mV less on the rail.
TEST (AmbienceSeeding, TwinsDifferOnlyByTheirLoad)
{
    ConsoleAmbience quiet, loud, preparedTwice;
    quiet.prepare (rate);
    loud.prepare (rate);
    preparedTwice.prepare (rate);
    preparedTwice.prepare (rate);
    for (int i = 0; i < 10 * 48000; ++i)
    {
        quiet.process (0.0f);
        loud.process (1.0f);
        preparedTwice.process (0.0f);
        ASSERT_EQ (preparedTwice.railVoltage(), quiet.railVoltage()) << i;
        ASSERT_EQ (AmbienceProbe::humPhase (loud), AmbienceProbe::humPhase (quiet)) << i;
        ASSERT_NEAR (quiet.railVoltage() - loud.railVoltage(), 0.0005f, 4e-6f) << i;
    }
}

TEST (AmbienceTick, RunsOncePerMillisecond)
{
    struct Case
    {
        double sampleRate;
        int expectedPeriod;
    };
    const Case cases[] = { { 48000.0, 48 }, { 44100.0, 44 }, { 96000.0, 96 }, { 22050.0, 22 } };
    for (const auto& c : cases)
    {
        ConsoleAmbience a;
        a.prepare (c.sampleRate);
        // The rail noise changes at every tick and only there.
        int lastChange = 0, changes = 0;
        float noise = AmbienceProbe::noiseFactor (a);
        for (int i = 1; i <= 100 * c.expectedPeriod; ++i)
        {
            a.process (0.0f);
            if (AmbienceProbe::noiseFactor (a) != noise)
            {
                noise = AmbienceProbe::noiseFactor (a);
                ASSERT_EQ (i - lastChange, c.expectedPeriod) << c.sampleRate;
                lastChange = i;
                ++changes;
            }
        }
        EXPECT_EQ (changes, 100) << c.sampleRate;
    }
}

TEST (AmbienceWalk, OvershootIsReflectedByHalf)
{
    struct Case
    {
        const char* name;
        float start, expected;
    };
    // Limits -1 .. 1 and no step, so only the reflection moves the value.
    const Case cases[] = {
        { "inside stays", 0.4f, 0.4f },
        { "0.2 over the top", 1.2f, 0.9f },
        { "0.4 under the bottom", -1.4f, -0.8f },
        { "far over ends on the bottom", 5.0f, -1.0f },
        { "so far over it overshoots the bottom too", 7.0f, -0.5f },
    };
    for (const auto& c : cases)
    {
        RandomWalk walk;
        walk.configure (1, 0.0f, -1.0f, 1.0f);
        walk.value = c.start;
        walk.advance();
        EXPECT_FLOAT_EQ (walk.value, c.expected) << c.name;
    }
}

TEST (AmbienceWalk, StaysWithinItsLimitsAndMoves)
{
    RandomWalk walk;
    walk.configure (2, 5e-5f, -0.004f, 0.004f);
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < 1000000; ++i)
    {
        walk.advance();
        ASSERT_GE (walk.value, -0.004f);
        ASSERT_LE (walk.value, 0.004f);
        low = std::min (low, walk.value);
        high = std::max (high, walk.value);
    }
    EXPECT_LT (low, -0.002f);
    EXPECT_GT (high, 0.002f);
}

TEST (AmbienceSlowNoise, ReturnsTheMeanOfEightSlotsAndRefreshesOnePerCall)
{
    SlowNoise noise;
    noise.reseed (3);
    float previous = 0.0f;
    for (int call = 1; call <= 64; ++call)
    {
        const auto slotsBefore = noise.slots;
        const float value = noise.next();
        int changed = 0;
        float sum = 0.0f;
        for (size_t i = 0; i < slotsBefore.size(); ++i)
        {
            changed += noise.slots[i] != slotsBefore[i] ? 1 : 0;
            ASSERT_GE (noise.slots[i], -1.0f);
            ASSERT_LT (noise.slots[i], 1.0f);
            sum += noise.slots[i];
        }
        EXPECT_EQ (changed, 1) << call;
        EXPECT_FLOAT_EQ (value, sum / 8.0f) << call;
        EXPECT_LE (std::abs (value - previous), 0.25f) << call; // one slot moves the mean by at most 2/8
        previous = value;
    }
}

// At rest (level 0): 18.5 V less the 0.05 mA idle load, plus up to about
// 0.5 mV of ripple and 0.1 mV of hum; drift, noise and sag move the whole
// rail by at most (3e-4 + 0.07 * 5e-4) of 18.5 V.
TEST (AmbienceRail, RestsWithinItsBand)
{
    ConsoleAmbience a;
    a.prepare (rate);
    const float idle = 18.5f - 0.00005f;
    float lowest = 100.0f, highest = 0.0f;
    for (int i = 0; i < 47; ++i)
    {
        a.process (0.0f);
        ASSERT_NEAR (a.railVoltage(), idle, 0.0005f + 0.000105f) << i;
    }
    for (int i = 0; i < 60 * 48000; ++i)
    {
        a.process (0.0f);
        lowest = std::min (lowest, a.railVoltage());
        highest = std::max (highest, a.railVoltage());
        ASSERT_GE (AmbienceProbe::humPhase (a), 0.0);
        ASSERT_LT (AmbienceProbe::humPhase (a), 1.0);
    }
    const float driftBand = 18.5f * (3e-4f + 0.07f * 5e-4f);
    EXPECT_GT (lowest, idle - 0.000605f - driftBand);
    EXPECT_LT (highest, idle + 0.000605f + driftBand);
    EXPECT_GT (highest - lowest, 0.0005f); // ripple and noise do move it
    EXPECT_EQ (ConsoleAmbience::railNominal, 18.5f);
}

TEST (AmbienceRail, HumPhaseAdvancesAtFiftyHertzBeforeTheMainsDrifts)
{
    ConsoleAmbience a;
    a.prepare (rate);
    for (int i = 1; i < 48; ++i)
    {
        a.process (0.0f);
        EXPECT_NEAR (AmbienceProbe::humPhase (a), i * 50.0 / 48000.0, 1e-12) << i;
    }
}

// A sag event fades with its 0.7 s decay time until the next one replaces it.
TEST (AmbienceRail, SagDecaysWithItsDecayTime)
{
    ConsoleAmbience a;
    a.prepare (rate);
    AmbienceProbe::sag (a) = -0.00005f;
    for (int i = 0; i < static_cast<int> (0.7 * rate); ++i)
        a.process (0.0f);
    EXPECT_NEAR (AmbienceProbe::sag (a), -0.00005f / std::exp (1.0f), 0.00005f * 0.01f);
}

// Two ambiences advanced together give exactly what each gives alone, both
// while they stay in step and after they part: a different frame state, a
// different draw at a later tick, a different rate.
TEST (AmbiencePair, EachGivesExactlyItsOwnFrames)
{
    struct Case
    {
        const char* name;
        void (*setApart) (ConsoleAmbience&);
    };
    const Case cases[] = {
        { "twins", [] (ConsoleAmbience&) {} },
        { "other mains drift", [] (ConsoleAmbience& b) { AmbienceProbe::mainsDrift (b).value = 0.001f; } },
        { "other supply drift, seen at the next tick", [] (ConsoleAmbience& b) { AmbienceProbe::supplyDrift (b).value = 0.01f; } },
        { "one more draw of the rail noise", [] (ConsoleAmbience& b) { AmbienceProbe::railNoise (b).next(); } },
        { "another rate", [] (ConsoleAmbience& b) { b.prepare (2.0 * rate); } },
    };
    for (const auto& c : cases)
    {
        ConsoleAmbience a, b;
        a.prepare (rate);
        b.prepare (rate);
        c.setApart (b);
        ConsoleAmbience aloneA = a, aloneB = b;
        std::vector<ConsoleAmbience::Frame> framesA (64), framesB (64);
        for (int run = 0; run < 200; ++run)
        {
            const int n = 1 + (run * 37) % 64;
            ConsoleAmbience::advancePair (a, b, framesA.data(), framesB.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const auto expectedA = aloneA.advance(), expectedB = aloneB.advance();
                const auto& gotA = framesA[static_cast<size_t> (i)];
                const auto& gotB = framesB[static_cast<size_t> (i)];
                ASSERT_TRUE (expectedA.humWave == gotA.humWave && expectedA.supplyVolts == gotA.supplyVolts
                             && expectedA.rippleVolts == gotA.rippleVolts)
                    << c.name << ", run " << run << ", sample " << i;
                ASSERT_TRUE (expectedB.humWave == gotB.humWave && expectedB.supplyVolts == gotB.supplyVolts
                             && expectedB.rippleVolts == gotB.rippleVolts)
                    << c.name << ", run " << run << ", sample " << i;
            }
        }
        EXPECT_EQ (AmbienceProbe::humPhase (b), AmbienceProbe::humPhase (aloneB)) << c.name;
        EXPECT_EQ (AmbienceProbe::noiseFactor (b), AmbienceProbe::noiseFactor (aloneB)) << c.name;
        EXPECT_EQ (AmbienceProbe::tickCounter (b), AmbienceProbe::tickCounter (aloneB)) << c.name;
    }
}
