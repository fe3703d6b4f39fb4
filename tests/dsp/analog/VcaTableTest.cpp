// The gain-cell stage and its six transfer tables.
#include "dsp/analog/tables/PccnVca.h"
#include "dsp/analog/tables/VcaTableSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (VcaTable, StageRestsAtZeroAndHasUnitySmallSignalGain)
{
    kivpccn::PccnVca vca;
    vca.prepare (48000.0);
    // With zero input the output, scaled by the output gain, must be zero.
    EXPECT_NEAR (vca.process (0.0) * vca.outputGain, 0.0, 1e-6);
    // The DC blocker goes off before the two small steps so that only the cell's own gain is
    // measured.
    vca.dcBlockerOn = false;
    const double up = vca.process (0.01) * vca.outputGain;
    const double down = vca.process (-0.01) * vca.outputGain;
    // Slope from the steps at +0.01 and -0.01: (up - down) / 0.02 must be within 1 % of unity.
    EXPECT_NEAR ((up - down) / 0.02, 1.0, 0.01) << "the output gain undoes the inverting cell";
}

TEST (VcaTable, MoreGainReductionDrivesTheCellHarder)
{
    const VcaTableSet& set = VcaTableSet::instance();
    ASSERT_EQ (set.gainReductionPointsDb, (std::array<double, 6> { 0, 5, 10, 15, 20, 24 }));
    double previousColour = 0.0;
    for (int p = 0; p < VcaTableSet::gainReductionPointCount; ++p)
    {
        const auto& table = set.tables[static_cast<size_t> (p)];
        ASSERT_EQ (table.size(), 8192u);
        EXPECT_EQ (set.antiderivatives[static_cast<size_t> (p)][0], 0.0) << p;
        EXPECT_NEAR (set.deviationAt (p, 0.0), 0.0, 1e-4) << p;
        // Compression of large swings grows with the drive.
        const double colour = set.deviationAt (p, -6.0) - set.deviationAt (p, 6.0);
        // The first point only needs a colour above 0; each later point must exceed the one before
        // by more than 10 %.
        EXPECT_GT (colour, previousColour * 1.1) << set.gainReductionPointsDb[static_cast<size_t> (p)] << " dB";
        previousColour = colour;
        // The 2 % device mismatch makes the curve asymmetric (even-order colour).
        EXPECT_GT (std::abs (set.deviationAt (p, 6.0) + set.deviationAt (p, -6.0)), 1e-3) << p;
    }
}
} // namespace
