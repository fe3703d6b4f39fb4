// Shape and selection of the op-amp transfer tables.
#include "dsp/analog/tables/OpAmpTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (OpAmpTable, SupplySelectsOneOfThreeSharedTables)
{
    const OpAmpTable* table16 = &opAmpTableFor (16.0);
    const OpAmpTable* table18 = &opAmpTableFor (18.0);
    const OpAmpTable* table19 = &opAmpTableFor (19.0);
    EXPECT_NE (table16, table19);
    EXPECT_NE (table16, table18);
    struct Case { double supplyVolts; const OpAmpTable* expected; };
    for (const Case& c : { Case { 16.9, table16 }, Case { 17.0, table18 }, Case { 18.5, table18 }, Case { 18.6, table19 }, Case { 24.0, table19 } })
        EXPECT_EQ (&opAmpTableFor (c.supplyVolts), c.expected) << c.supplyVolts << " V";
    // The higher supply clips later: at +17 V input only the 16 V table deviates by volts.
    EXPECT_LT (table16->deviationAt (17.0), -0.5);
    EXPECT_GT (table19->deviationAt (17.0), -0.01);
}

TEST (OpAmpTable, CurvesAreZeroedMonotonicAndClampedAtTheEnds)
{
    for (double supplyVolts : { 16.0, 19.0 })
    {
        const OpAmpTable& t = opAmpTableFor (supplyVolts);
        ASSERT_EQ (t.deviation.size(), 8192u);
        ASSERT_EQ (t.antiderivative.size(), 8192u);
        EXPECT_EQ (t.antiderivative[0], 0.0);
        EXPECT_NEAR (t.deviationAt (0.0), 0.0, 1e-4) << supplyVolts;

        // A non-decreasing output means the deviation never falls faster than the input rises.
        double steepestFall = 0.0;
        for (size_t i = 1; i < t.deviation.size(); ++i)
            steepestFall = std::min (steepestFall, (t.deviation[i] - t.deviation[i - 1]) / t.step);
        EXPECT_GE (steepestFall, -1.0 - 1e-9) << supplyVolts;
        // Beyond the negative clip the output is flat: the deviation falls with slope -1.
        EXPECT_NEAR ((t.deviationAt (-22.0) - t.deviationAt (-23.0)) / 1.0, -1.0, 1e-6) << supplyVolts;
        // The top bin is never reached by the ramps and repeats its neighbour's output.
        EXPECT_NEAR (t.deviation[8191] - t.deviation[8190], -t.step, 1e-12) << supplyVolts;

        struct Probe { const char* name; double input; double expected; };
        for (const Probe& p : { Probe { "below range", -30.0, t.deviation.front() }, Probe { "above range", 30.0, t.deviation.back() },
                                Probe { "NaN", std::nan (""), t.deviation.front() },
                                Probe { "on point 100", 100 * t.step - t.range, t.deviation[100] } })
            EXPECT_NEAR (t.deviationAt (p.input), p.expected, 1e-12) << supplyVolts << " " << p.name;
        const double midway = 100.5 * t.step - t.range;
        EXPECT_NEAR (t.antiderivativeAt (midway), 0.5 * (t.antiderivative[100] + t.antiderivative[101]), 1e-9);
    }
}
} // namespace
