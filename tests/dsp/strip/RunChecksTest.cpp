// The strip's checks over a run of samples, which skip work on a run at rest
// and catch a run that went wrong: every value must count, wherever it
// stands in the run.
#include "dsp/DspMath.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
struct RunCase
{
    float odd;            // the value put at one place in a run of zeros
    bool countsAsZero;    // for allZero
    bool countsAsFinite;  // for allFinite
};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float quietNan = std::numeric_limits<float>::quiet_NaN();
constexpr float smallestDenormal = std::numeric_limits<float>::denorm_min();

const RunCase runCases[] {
    { 0.0f, true, true },   { -0.0f, true, true },  { smallestDenormal, false, true }, { -smallestDenormal, false, true },
    { 1.0f, false, true },  { -3e38f, false, true }, { inf, false, false },           { -inf, false, false },
    { quietNan, false, false }, { -quietNan, false, false },
};
} // namespace

TEST (RunChecks, EveryValueCountsWhereverItStands)
{
    for (const RunCase& c : runCases)
        for (int n : { 1, 2, 7, 8, 9, 31, 128 })
            for (int at = 0; at < n; ++at)
            {
                std::vector<float> run (static_cast<size_t> (n), 0.0f);
                run[static_cast<size_t> (at)] = c.odd;
                EXPECT_EQ (dsp::allZero (run.data(), n), c.countsAsZero) << c.odd << " at " << at << " of " << n;
                EXPECT_EQ (dsp::allFinite (run.data(), n), c.countsAsFinite) << c.odd << " at " << at << " of " << n;
            }
}

TEST (RunChecks, AnEmptyRunPasses)
{
    const float none[1] { quietNan };
    EXPECT_TRUE (dsp::allZero (none, 0));
    EXPECT_TRUE (dsp::allFinite (none, 0));
}
