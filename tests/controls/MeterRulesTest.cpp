// The meters' rules: LED scale mapping, bargraph ballistics, lamp readings and
// lamp row geometry, against values worked out by hand.
#include "controls/LampRow.h"
#include "controls/LedScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using razeve::LedBallistics;
using razeve::nextLedBallistics;

// The map is piecewise linear and clamped at 0 below -100. From -100 to -40 each 0.1 covers 30 dB,
// from -40 to -20 it covers 10 dB, and from -20 upwards it covers 5 dB, with no clamp at the top,
// so +20 dB gives 1.2.
TEST (LedScale, PiecewiseMapping)
{
    const std::pair<float, float> cases[] = {
        { -120.0f, 0.0f }, { -100.0f, 0.0f }, { -70.0f, 0.1f }, { -40.0f, 0.2f }, { -30.0f, 0.3f },
        { -20.0f, 0.4f },  { -15.0f, 0.5f },  { -10.0f, 0.6f }, { -5.0f, 0.7f },  { 0.0f, 0.8f },
        { 2.5f, 0.85f },   { 8.0f, 0.96f },   { 10.0f, 1.0f },  { 20.0f, 1.2f },
    };
    for (const auto& [db, position] : cases)
        EXPECT_NEAR (razeve::ledScalePosition (db), position, 1.0e-5f) << db << " dB";
}

// A louder level is taken at once. Otherwise the display moves 18% of the way to the level each
// tick, d' = level + 0.82 (d - level): from 0 towards -100 this gives -18, then -32.76.
TEST (LedBallistics, RiseAtOnceFallByEighteenPercent)
{
    LedBallistics m;
    m = nextLedBallistics (m, 0.0f);
    EXPECT_EQ (m.displayDb, 0.0f);
    // -100 (1 - 0.82^n) after n quiet ticks
    const float expected[] = { -18.0f, -32.76f, -44.8632f };
    for (auto e : expected)
    {
        m = nextLedBallistics (m, -100.0f);
        EXPECT_NEAR (m.displayDb, e, 1.0e-3f);
    }
    // This continues from the third quiet tick up to ten in all.
    for (int i = 3; i < 10; ++i)
        m = nextLedBallistics (m, -100.0f);
    // The wider tolerance covers float error built up over ten steps.
    EXPECT_NEAR (m.displayDb, -86.2552f, 1.0e-2f); // 0.82^10 = 0.137448
    m = nextLedBallistics (m, -20.0f);
    EXPECT_EQ (m.displayDb, -20.0f);
}

// A new peak sets the hold to 45 ticks. Each quiet tick counts it down while the peak stays, and
// once it reaches 0 the peak falls 0.6 dB per tick, clamped at the -100 floor: after 166 ticks it
// reads -99.6, and one more stops it at -100.
TEST (LedBallistics, PeakHoldsFortyFiveTicksThenFallsToTheFloor)
{
    LedBallistics m;
    m = nextLedBallistics (m, 0.0f); // one loud tick
    EXPECT_EQ (m.peakDb, 0.0f);
    EXPECT_EQ (m.holdTicks, 45);

    for (int tick = 1; tick <= 45; ++tick)
    {
        m = nextLedBallistics (m, -100.0f);
        ASSERT_EQ (m.peakDb, 0.0f) << "quiet tick " << tick;
        ASSERT_EQ (m.holdTicks, 45 - tick);
    }
    for (int tick = 1; tick <= 166; ++tick)
    {
        m = nextLedBallistics (m, -100.0f);
        // The tolerance covers the error from 166 repeated float subtractions.
        ASSERT_NEAR (m.peakDb, -0.6f * (float) tick, 2.0e-3f) << "falling tick " << tick;
    }
    m = nextLedBallistics (m, -100.0f); // -99.6 - 0.6 stops at the floor
    EXPECT_EQ (m.peakDb, -100.0f);
    m = nextLedBallistics (m, -100.0f);
    EXPECT_EQ (m.peakDb, -100.0f);
    EXPECT_EQ (m.holdTicks, 0);
}

// A lower level leaves both the peak and its countdown alone (45 - 10 = 35); a higher one replaces
// the peak and restarts the count.
TEST (LedBallistics, ANewHighPeakRestartsTheHold)
{
    LedBallistics m;
    m = nextLedBallistics (m, -6.0f);
    for (int i = 0; i < 10; ++i)
        m = nextLedBallistics (m, -12.0f); // lower: the hold runs on
    EXPECT_EQ (m.peakDb, -6.0f);
    EXPECT_EQ (m.holdTicks, 35);
    m = nextLedBallistics (m, 3.0f);
    EXPECT_EQ (m.peakDb, 3.0f);
    EXPECT_EQ (m.holdTicks, 45);
}

// NaN and both infinities are all taken as -100, even +inf. After three of them the display
// matches three -100 ticks.
TEST (LedBallistics, LevelsThatAreNotFiniteCountAsSilence)
{
    LedBallistics m;
    m = nextLedBallistics (m, 0.0f);
    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() })
    {
        m = nextLedBallistics (m, bad);
        EXPECT_TRUE (std::isfinite (m.displayDb));
        EXPECT_TRUE (std::isfinite (m.peakDb));
    }
    EXPECT_NEAR (m.displayDb, -44.8632f, 1.0e-3f); // three quiet ticks
    m = nextLedBallistics (m, -10.0f);
    EXPECT_EQ (m.displayDb, -10.0f); // and the meter still moves
}

// The result is empty when no repaint is needed, and otherwise holds the value to store. Readings
// are taken as magnitudes, and anything below 0.5 counts as 0. A change of 0.03 is ignored while
// one of 0.05 is stored. Any drop from a non-zero value to 0 repaints, and a NaN reading never
// repaints.
TEST (LampMeterRules, SetValueThresholds)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float current, reading;
        bool repaint;
        float stored;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, false, 0.0f },    { 0.0f, 0.3f, false, 0.0f },  // below 0.5 reads as 0
        { 0.0f, 0.49f, false, 0.0f },   { 0.0f, 0.5f, true, 0.5f },
        { 0.0f, -3.0f, true, 3.0f },                                 // magnitude
        { 5.0f, 5.03f, false, 0.0f },   { 5.0f, 4.97f, false, 0.0f }, // 0.03 is no change
        { 5.0f, 5.05f, true, 5.05f },   { 5.0f, -4.95f, true, 4.95f },
        { 3.0f, 0.4f, true, 0.0f },                                  // drop to 0
        { 0.02f, 0.0f, true, 0.0f },                                 // drop to 0 however small
        { 0.02f, 0.3f, true, 0.0f },
        { 5.0f, nan, false, 0.0f },                                  // never stores a NaN
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "value " << c.current << ", reading " << c.reading);
        const auto update = kivlx::lampValueUpdate (c.current, c.reading);
        // ASSERT so the optional is only dereferenced when the case expects a value.
        ASSERT_EQ (update.has_value(), c.repaint);
        if (update)
        {
            EXPECT_NEAR (*update, c.stored, 1.0e-6f);
        }
    }
}

// The lit count is value / maxValue * lamps rounded up and clamped to 0 .. lamps: 0.5 / 20 * 10 =
// 0.25 lights 1, and 10.1 gives 5.05, so 6.
TEST (LampMeterRules, LitLamps)
{
    struct Case
    {
        float value, maxValue;
        int lamps, lit;
    };
    const Case cases[] = {
        { 0.0f, 20.0f, 10, 0 },  { 0.5f, 20.0f, 10, 1 }, // 0.25 of a lamp lights the first
        { 10.0f, 20.0f, 10, 5 }, { 10.1f, 20.0f, 10, 6 }, { 20.0f, 20.0f, 10, 10 },
        { 35.0f, 20.0f, 10, 10 }, { -3.0f, 20.0f, 10, 0 }, { 5.0f, 20.0f, 0, 0 },
        { 20.0f, 40.0f, 10, 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kivlx::litLampCount (c.value, c.maxValue, c.lamps), c.lit) << c.value << " of " << c.maxValue;
}

// Marks step by 5 up to a maximum of 25 and by 10 above it, each a multiple that does not exceed
// the maximum. A maximum below the first step, 0 or NaN gives no marks.
TEST (LampMeterRules, ScaleNumbers)
{
    EXPECT_EQ (kivlx::lampScaleMarks (20.0f), (std::vector<int> { 5, 10, 15, 20 }));
    EXPECT_EQ (kivlx::lampScaleMarks (40.0f), (std::vector<int> { 10, 20, 30, 40 }));
    EXPECT_EQ (kivlx::lampScaleMarks (25.0f), (std::vector<int> { 5, 10, 15, 20, 25 }));
    EXPECT_EQ (kivlx::lampScaleMarks (25.4f), (std::vector<int> { 10, 20 })); // steps of 10 above 25
    EXPECT_TRUE (kivlx::lampScaleMarks (4.0f).empty());
    EXPECT_TRUE (kivlx::lampScaleMarks (0.0f).empty());
    EXPECT_TRUE (kivlx::lampScaleMarks (std::numeric_limits<float>::quiet_NaN()).empty());
}

TEST (LampMeterRules, RowGeometry)
{
    // 144 x 22 with a caption: 26 px caption, 13 px lamps, row 144 - 26 - 11 = 107, pitch 10.7.
    const auto r = kivlx::lampRowGeometry (144, 22, true, 10);
    EXPECT_EQ (r.captionWidth, 26.0f);
    EXPECT_EQ (r.rowHeight, 13.0f);
    EXPECT_NEAR (r.rowWidth, 107.0f, 1.0e-4f);
    EXPECT_NEAR (r.pitch, 10.7f, 1.0e-4f);
    // The radius is the smaller of 0.4 of the pitch and half the row height less 1.
    EXPECT_NEAR (r.lampRadius, 4.28f, 1.0e-4f); // min (0.4 * 10.7, 6.5 - 1)
    EXPECT_EQ (r.centreY, 6.5f);
    // Lamp i is centred at captionWidth + (i + 0.5) * pitch: 26 + 9.5 * 10.7 = 127.65 for the last
    // lamp.
    EXPECT_NEAR (r.lampCentreX (0), 31.35f, 1.0e-4f);
    EXPECT_NEAR (r.lampCentreX (9), 127.65f, 1.0e-4f);

    // No caption: the lamps use the full width, 133 px.
    const auto bare = kivlx::lampRowGeometry (144, 22, false, 10);
    EXPECT_EQ (bare.captionWidth, 0.0f);
    // The row is 144 - 11 = 133 px, so the pitch is 13.3 and the radius 0.4 * 13.3 = 5.32, under
    // the 5.5 height limit.
    EXPECT_NEAR (bare.pitch, 13.3f, 1.0e-4f);
    EXPECT_NEAR (bare.lampRadius, 5.32f, 1.0e-4f);

    // A flat meter: the lamp height limits the radius.
    EXPECT_NEAR (kivlx::lampRowGeometry (144, 15, true, 10).lampRadius, 2.0f, 1.0e-4f); // 6 / 2 - 1
}
} // namespace
