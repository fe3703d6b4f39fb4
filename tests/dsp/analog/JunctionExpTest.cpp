// junctionExp answers some arguments without calling std::exp; every answer
// must carry the bits of std::exp. Checked over a fine sweep across the
// underflow threshold, far below it, at the special values and over the
// junction range the solver uses.
#include "dsp/analog/circuit/BjtCompanion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using pccn::junctionExp;

void expectSameBits (double argument)
{
    ASSERT_EQ (std::bit_cast<std::uint64_t> (junctionExp (argument)),
               std::bit_cast<std::uint64_t> (std::exp (argument)))
        << "argument " << argument;
}
} // namespace

TEST (SolverJunctionExp, MatchesStdExpAcrossTheUnderflowThreshold)
{
    // Steps of 2^-20 from below the threshold to above e^x = 2^-1075
    // (x = -745.13), then every double within 1e-9 on either side of it.
    for (double x = -747.0; x <= -744.0; x += 1.0 / 1048576.0)
        expectSameBits (x);
    for (double x = pccn::expUnderflowArgument; x < pccn::expUnderflowArgument + 1e-9;
         x = std::nextafter (x, 0.0))
        expectSameBits (x);
    for (double x = pccn::expUnderflowArgument; x > pccn::expUnderflowArgument - 1e-9;
         x = std::nextafter (x, -1e300))
        expectSameBits (x);
}

TEST (SolverJunctionExp, MatchesStdExpFarBelowTheThreshold)
{
    for (double x = -746.0; x >= -1e6; x *= 1.0001)
        expectSameBits (x);
    expectSameBits (-std::numeric_limits<double>::max());
    expectSameBits (-std::numeric_limits<double>::infinity());
}

TEST (SolverJunctionExp, MatchesStdExpOverTheJunctionRangeAndSpecialValues)
{
    for (double x = -744.0; x <= 710.0; x += 0.000987)
        expectSameBits (x);
    expectSameBits (0.0);
    expectSameBits (-0.0);
    expectSameBits (std::numeric_limits<double>::denorm_min());
    expectSameBits (-std::numeric_limits<double>::denorm_min());
    expectSameBits (std::numeric_limits<double>::infinity());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (std::isnan (junctionExp (nan)));
}
