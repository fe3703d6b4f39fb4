#include "dsp/analog/stages/VcaColour.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
// Deviation size of each curve, one per gain-reduction point 0, 5, 10, 15,
// 20 and 24 dB; all different, so a wrong curve or weight shows.
constexpr std::array<double, 6> curveSize { 0.01, 0.03, 0.07, 0.13, 0.2, 0.3 };

// A set of the circuit set's layout whose curve p is curveSize[p] * shape(v).
VcaTableSet tableSetFrom (const std::function<double (double)>& shape)
{
    VcaTableSet set;
    for (size_t p = 0; p < curveSize.size(); ++p)
    {
        auto& table = set.tables[p];
        auto& integral = set.antiderivatives[p];
        table.resize (VcaTableSet::pointCount);
        integral.assign (VcaTableSet::pointCount, 0.0);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = curveSize[p] * shape (static_cast<double> (i) * set.step - set.range);
        for (size_t i = 1; i < table.size(); ++i)
            integral[i] = integral[i - 1] + 0.5 * (table[i - 1] + table[i]) * set.step;
    }
    return set;
}

const VcaTableSet& tanhSet()
{
    static const VcaTableSet set = tableSetFrom ([] (double v) { return std::tanh (v); });
    return set;
}

const VcaTableSet& linearSet()
{
    static const VcaTableSet set = tableSetFrom ([] (double v) { return v; });
    return set;
}
} // namespace

// A constant settles in one sample to x + the blended curve at x; the blend
// weights follow from the points 0, 5, 10, 15, 20, 24 dB.
TEST (VcaColour, BlendsTheTwoCurvesAroundTheGainChange)
{
    struct Case
    {
        const char* name;
        float gainDb;
        double size; // expected blended curve size
    };
    const Case cases[] = {
        { "0 dB: first curve alone", 0.0f, curveSize[0] },
        { "-2.5 dB: half and half of 0 and 5 dB", -2.5f, 0.5 * (curveSize[0] + curveSize[1]) },
        { "+2.5 dB: sign ignored", 2.5f, 0.5 * (curveSize[0] + curveSize[1]) },
        { "-5 dB: the 5 dB curve", -5.0f, curveSize[1] },
        { "-12 dB: 60 % 10 dB, 40 % 15 dB", -12.0f, 0.6 * curveSize[2] + 0.4 * curveSize[3] },
        { "-22 dB: half of 20 and 24 dB", -22.0f, 0.5 * (curveSize[4] + curveSize[5]) },
        { "-24 dB: last curve", -24.0f, curveSize[5] },
        { "-40 dB: last curve", -40.0f, curveSize[5] },
        { "+40 dB: last curve", 40.0f, curveSize[5] },
    };
    for (const auto& c : cases)
        for (float x : { 0.5f, -2.0f })
        {
            VcaColour colour;
            colour.prepare (tanhSet());
            colour.process (x, c.gainDb);
            const double expected = x + c.size * std::tanh (x);
            for (int n = 1; n < 3; ++n)
                EXPECT_NEAR (colour.process (x, c.gainDb), expected, 1e-6) << c.name << ", input " << x << ", sample " << n;
        }
}

// With a straight-line curve a v the anti-aliased output is exactly
// x + a (x[n] + x[n-1]) / 2: the curve averaged between successive samples.
// Inputs beyond +-8 are clamped for the curve but pass at their own size.
TEST (VcaColour, AveragesTheCurveBetweenSamplesAndKeepsLargeInputs)
{
    const float inputs[] = { 0.0f, 0.3f, -1.7f, 2.5f, 2.50001f, 12.0f, -20.0f, 1.0f };
    VcaColour colour;
    colour.prepare (linearSet());
    double previousClamped = 0.0;
    for (float x : inputs)
    {
        const double clamped = std::clamp (static_cast<double> (x), -8.0, 8.0);
        const double expected = x + curveSize[0] * 0.5 * (clamped + previousClamped);
        EXPECT_NEAR (colour.process (x, 0.0f), expected, 1e-5) << "input " << x;
        previousClamped = clamped;
    }
}

TEST (VcaColour, NonFiniteValuesGiveSilenceAndLeaveTheStateFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    VcaColour colour, reference;
    colour.prepare (linearSet());
    reference.prepare (linearSet());
    colour.process (1.0f, -3.0f);
    reference.process (1.0f, -3.0f);

    EXPECT_EQ (colour.process (nan, -3.0f), 0.0f) << "NaN input";
    reference.process (0.0f, -3.0f); // a NaN counts as 0 for the curve state
    EXPECT_EQ (colour.process (0.5f, -3.0f), reference.process (0.5f, -3.0f)) << "after a NaN input";
    EXPECT_EQ (colour.process (0.5f, nan), 0.0f) << "NaN gain";
    EXPECT_EQ (colour.process (inf, -3.0f), 0.0f) << "infinite input";
    EXPECT_TRUE (std::isfinite (colour.process (0.25f, -3.0f))) << "after an infinite input";
}
