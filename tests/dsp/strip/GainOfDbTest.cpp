// The audio thread's own exponential: within a unit or two in the last place
// of double against the maths library, the same bits for one value and for
// runs of them, and the edge cases of std::exp.
#include "dsp/GainOfDb.h"
#include "dsp/GainsOfDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

TEST (GainOfDb, ExponentialWithinTwoUnitsInTheLastPlace)
{
    std::mt19937_64 random (5);
    std::uniform_real_distribution<double> argument (-60.0, 60.0);
    for (int i = 0; i < 200000; ++i)
    {
        const double x = i < 1000 ? (i - 500) * 0.001 : argument (random);
        const double expected = std::exp (x), got = dsp::expOnAudioThread (x);
        ASSERT_LE (std::abs (got - expected), 2.0 * std::abs (expected) * std::numeric_limits<double>::epsilon()) << x;
    }
}

TEST (GainOfDb, GainsAreTheCorrectlyRoundedOnesAlmostEverywhere)
{
    int differing = 0, total = 0;
    for (float db = -140.0f; db <= 60.0f; db += 0.0037f, ++total)
    {
        const auto expected = static_cast<float> (std::exp (2.302585092994046 * static_cast<double> (db / 20.0f)));
        const float got = dsp::gainOfDb (db);
        ASSERT_LE (std::abs (std::bit_cast<int32_t> (got) - std::bit_cast<int32_t> (expected)), 1) << db;
        differing += got != expected ? 1 : 0;
    }
    EXPECT_LE (differing, total / 100000) << "of " << total;
}

TEST (GainOfDb, EdgeCasesAsTheMathsLibrary)
{
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ (dsp::expOnAudioThread (0.0), 1.0);
    EXPECT_EQ (dsp::expOnAudioThread (-infinity), 0.0);
    EXPECT_EQ (dsp::expOnAudioThread (-800.0), 0.0);
    EXPECT_EQ (dsp::expOnAudioThread (infinity), infinity);
    EXPECT_EQ (dsp::expOnAudioThread (720.0), infinity);
    EXPECT_TRUE (std::isnan (dsp::expOnAudioThread (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (dsp::gainOfDb (0.0f), 1.0f);
    EXPECT_EQ (dsp::gainOfDb (-1000.0f), 0.0f);
}

// Runs of every length from 0 to 9 from a random position, with NaN and
// infinities among the values.
TEST (GainOfDb, RunsGiveTheSameBitsAsOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    std::mt19937 random (6);
    std::uniform_real_distribution<float> db (-200.0f, 200.0f);
    std::vector<float> values (100000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i == 10 ? nan : (i == 20 ? -infinity : (i == 30 ? infinity : (i == 40 ? 0.0f : db (random))));
    std::vector<float> gains (values.size());
    for (size_t start = 0, n = 0; start < values.size(); start += n, n = (n + 1) % 10)
    {
        n = std::min (n, values.size() - start);
        dsp::gainsOfDb (values.data() + start, gains.data() + start, static_cast<int> (n));
    }
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ (std::bit_cast<uint32_t> (gains[i]), std::bit_cast<uint32_t> (dsp::gainOfDb (values[i]))) << values[i];
}
