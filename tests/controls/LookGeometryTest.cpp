// Geometry of the strip look: knob rings, scale arc gaps, pointer colour,
// knurl light, key-button lamp and pull-switch lamp. Expected values are
// worked out by hand from the drawing rules (comments show the arithmetic).
#include "controls/KeyButtonGeometry.h"
#include "controls/KnobDrawing.h"
#include "controls/LxSwitchLnf.h"

#include <gtest/gtest.h>

namespace
{
using namespace kivlx;
// Tolerance for float checks; it is wide enough for the rounding in the hand-worked expectations,
// which are given to four or more decimals.
constexpr float eps = 1.0e-4f;

// The knob sits in a square inset 1.5 px from the smaller side of its box, so the centre is x + w
// / 2, y + h / 2, and the ring radius is half that square less 1. For 16 x 16 at (5, 7): square
// 13, centre (13, 15), ring 6.5 - 1 = 5.5.
TEST (KnobDrawing, GeometryOfTheKnobInsideItsBox)
{
    struct Case
    {
        int x, y, w, h;
        // The expected centre and ring radius; the skirt and cap radii follow from the ring.
        float cx, cy, ring;
    };
    const Case cases[] = {
        { 0, 0, 42, 42, 21.0f, 21.0f, 18.5f },     // 39 x 39 inside: centre 1.5 + 19.5, ring 19.5 - 1
        { 23, 21, 42, 42, 44.0f, 42.0f, 18.5f },   // the editor's knob inside its group
        { 0, 0, 100, 60, 50.0f, 30.0f, 27.5f },    // 97 x 57: the smaller side decides
        { 5, 7, 16, 16, 13.0f, 15.0f, 5.5f },      // the smallest knob a group makes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        const auto k = rotaryKnobGeometry (c.x, c.y, c.w, c.h);
        EXPECT_NEAR (k.centreX, c.cx, eps);
        EXPECT_NEAR (k.centreY, c.cy, eps);
        EXPECT_NEAR (k.ringRadius, c.ring, eps);
        EXPECT_NEAR (k.skirtRadius, 0.72f * c.ring, eps);
        // The cap radius is 0.8 of the skirt radius (0.72 * 0.8 = 0.576), so both scale with the
        // ring alone.
        EXPECT_NEAR (k.capRadius, 0.576f * c.ring, eps);
    }
}

// Both functions interpolate linearly from start to end, so a sweep with end below start runs
// backwards. pointerAngle takes a 0..1 proportion: 3.927 + 0.5 * 4.7124 = 6.2832. ringTickAngle
// divides the sweep into 7 steps, so indices 0 and 7 land on the stops and there are 8 ticks in
// all.
TEST (KnobDrawing, PointerAndTickAnglesRunEitherWay)
{
    EXPECT_NEAR (pointerAngle (3.927f, 8.6394f, 0.5f), 6.2832f, eps);
    EXPECT_NEAR (pointerAngle (5.498f, 0.785f, 0.25f), 4.31975f, eps); // 5.498 - 4.713 / 4
    EXPECT_NEAR (pointerAngle (5.498f, 0.785f, 1.0f), 0.785f, eps);
    EXPECT_NEAR (ringTickAngle (0.785f, 5.498f, 0), 0.785f, eps);
    EXPECT_NEAR (ringTickAngle (0.785f, 5.498f, 1), 1.458286f, eps); // 0.785 + 4.713 / 7
    EXPECT_NEAR (ringTickAngle (0.785f, 5.498f, 7), 5.498f, eps);
    EXPECT_NEAR (ringTickAngle (5.498f, 0.785f, 1), 4.824714f, eps);
}

// Tokens are split on commas; empty ones from doubled or trailing commas are skipped, a leading
// space still parses, and the result comes back in ascending order.
TEST (KnobDrawing, ScaleTextSkipsEmptyTokensAndSorts)
{
    const auto angles = parseScaleAngles ("5.4980,,4.7125, 0.7850,");
    ASSERT_EQ (angles.size(), 3u);
    EXPECT_NEAR (angles[0], 0.785f, eps);
    EXPECT_NEAR (angles[1], 4.7125f, eps);
    EXPECT_NEAR (angles[2], 5.498f, eps);
    EXPECT_TRUE (parseScaleAngles ("").empty());
    EXPECT_TRUE (parseScaleAngles (",,").empty());
}

// The arc always runs from the lower angle to the higher. Each mark more than 0.01 inside the
// stops cuts a 0.24 gap on either side (6.2832 - 0.24 = 6.0432). When the gaps of two marks
// overlap, the piece between them runs from the second gap's start to the first gap's end, as in
// the 0.3 case (2.06 .. 2.24). Pieces of 0.04 or less are dropped, while 0.12 survives.
TEST (KnobDrawing, ArcBreaksAroundMarks)
{
    struct Case
    {
        const char* name;
        float start, end;
        std::vector<float> marks;
        std::vector<ArcSegment> expected;
    };
    const Case cases[] = {
        { "no marks: one arc", 3.927f, 8.6394f, {}, { { 3.927f, 8.6394f } } },
        { "start above end: same arc", 5.4978f, 0.7854f, {}, { { 0.7854f, 5.4978f } } },
        { "marks within 0.01 of the stops break nothing", 0.785f, 5.498f, { 0.785f, 0.79f, 5.49f, 5.498f },
          { { 0.785f, 5.498f } } },
        { "three marks of a +-20 knob", 3.927f, 8.6394f, { 3.927f, 6.2832f, 8.6394f },
          { { 3.927f, 6.0432f }, { 6.5232f, 8.6394f } } },
        { "marks 0.48 apart leave nothing between", 0.0f, 6.0f, { 2.0f, 2.48f }, { { 0.0f, 1.76f }, { 2.72f, 6.0f } } },
        { "marks 0.44 apart: the 0.04 piece is dropped", 0.0f, 6.0f, { 2.0f, 2.44f }, { { 0.0f, 1.76f }, { 2.68f, 6.0f } } },
        { "marks 0.52 apart: the 0.04 piece is dropped", 0.0f, 6.0f, { 2.0f, 2.52f }, { { 0.0f, 1.76f }, { 2.76f, 6.0f } } },
        { "marks 0.6 apart: a 0.12 piece", 0.0f, 6.0f, { 2.0f, 2.6f },
          { { 0.0f, 1.76f }, { 2.24f, 2.36f }, { 2.84f, 6.0f } } },
        { "marks 0.3 apart: ends swap, 0.18 piece", 0.0f, 6.0f, { 2.3f, 2.0f },
          { { 0.0f, 1.76f }, { 2.06f, 2.24f }, { 2.54f, 6.0f } } },
        { "mirrored order gives the same pieces", 6.0f, 0.0f, { 2.0f, 2.48f }, { { 0.0f, 1.76f }, { 2.72f, 6.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // scaleArcSegments is handed ascending marks, so each case is sorted first; the 0.3 case
        // lists its marks out of order.
        auto marks = c.marks;
        std::sort (marks.begin(), marks.end());
        const auto segments = scaleArcSegments (c.start, c.end, marks);
        // ASSERT rather than EXPECT, so the loop below never indexes past either vector.
        ASSERT_EQ (segments.size(), c.expected.size());
        for (size_t i = 0; i < segments.size(); ++i)
        {
            EXPECT_NEAR (segments[i].from, c.expected[i].from, eps) << "piece " << i;
            EXPECT_NEAR (segments[i].to, c.expected[i].to, eps) << "piece " << i;
        }
    }
}

TEST (KnobDrawing, OnlyBrightOrangeAndYellowCapsGetTheDarkPointer)
{
    // Hue and perceived brightness after the cap's 0.86 saturation and 0.97 brightness.
    struct Case
    {
        juce::uint32 fill;
        bool dark;
        const char* why;
    };
    const Case cases[] = {
        { 0xffe2882a, true, "orange: hue 0.085, brightness 0.63" },
        { 0xfff0a000, true, "amber: hue 0.111, brightness 0.70" },
        { 0xff804010, false, "dim orange: hue 0.071 but brightness 0.31" },
        { 0xffe8c93a, false, "yellow: hue 0.137, above 0.13" },
        { 0xffd2372a, false, "red: hue 0.013, below 0.04" },
        { 0xff8b8e8c, false, "grey" },
        { 0xff1f8fa8, false, "blue" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (usesDarkPointer (knobCapColour (juce::Colour (c.fill))), c.dark) << c.why;
}

TEST (KnobDrawing, CapColourOfAGreyKnob)
{
    // Grey has no saturation to lose; brightness 128 * 0.97 = 124.16.
    const auto cap = knobCapColour (juce::Colour (0xff808080));
    // The tolerance of 1 covers rounding 124.16 to a byte; the equal channels and full alpha show
    // the cap adds no tint and keeps the fill opaque.
    EXPECT_NEAR (cap.getRed(), 124, 1);
    EXPECT_EQ (cap.getRed(), cap.getGreen());
    EXPECT_EQ (cap.getRed(), cap.getBlue());
    EXPECT_EQ (cap.getAlpha(), 255);
}

TEST (KnobDrawing, KnurlLightFallsFromTheUpperLeft)
{
    // 255 * (0.05 + 0.1 * (0.5 + 0.5 * cos (2 pi j / 40 + 2.356)))
    EXPECT_EQ (knurlHighlightAlpha (0), 16);  // cos 2.356 = -0.707
    EXPECT_EQ (knurlHighlightAlpha (5), 13);  // cos pi = -1: darkest, lower right
    EXPECT_EQ (knurlHighlightAlpha (15), 25); // cos 3 pi / 2 = 0
    EXPECT_EQ (knurlHighlightAlpha (25), 38); // cos 2 pi = 1: brightest, upper left
}

// With e = width - 2, the lamp slot is 0.22 e held within 4.5 .. 9, yet never wider than e. The
// lamp is the slot less 0.8 and starts at 1 + e - slot + 0.4. The key takes what is left, e - slot
// - 0.8, never below 0. At width 0 every width is 0 and the lamp still starts at 1.4.
TEST (KeyButton, LampAndKeyGeometry)
{
    struct Case
    {
        int width, height;
        float slot, lampWidth, keyWidth, lampX, lampCentreX;
    };
    const Case cases[] = {
        // e = 8: 0.22 e = 1.76 is raised to 4.5; key 8 - 4.5 - 0.8
        { 10, 17, 4.5f, 3.7f, 2.7f, 4.9f, 6.75f },
        // e = 41: 0.22 e = 9.02 is limited to 9; key 41 - 9 - 0.8
        { 43, 17, 9.0f, 8.2f, 31.2f, 33.4f, 37.5f },
        // the editor's 46 x 17: e = 44
        { 46, 17, 9.0f, 8.2f, 34.2f, 36.4f, 40.5f },
        // e = 28: slot 6.16 between the limits
        { 30, 17, 6.16f, 5.36f, 21.04f, 23.24f, 25.92f },
        // e = 2: the slot is the whole button, no key left
        { 4, 17, 2.0f, 1.2f, 0.0f, 1.4f, 2.0f },
        { 0, 0, 0.0f, 0.0f, 0.0f, 1.4f, 1.4f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width);
        const auto b = keyButtonGeometry (c.width, c.height);
        EXPECT_NEAR (b.lampSlot, c.slot, eps);
        EXPECT_NEAR (b.lampWidth, c.lampWidth, eps);
        EXPECT_NEAR (b.keyWidth, c.keyWidth, eps);
        EXPECT_NEAR (b.lamp.getX(), c.lampX, eps);
        EXPECT_NEAR (b.lampCentreX, c.lampCentreX, eps);
        EXPECT_EQ (b.key.getX(), 1.0f);
        EXPECT_EQ (b.lamp.getY(), 1.0f);
        // The lamp height is the button height less a 1 px border at the top and the bottom,
        // clamped at 0 for an empty button.
        EXPECT_NEAR (b.lamp.getHeight(), (float) std::max (c.height - 2, 0), eps);
    }
}

TEST (KeyButton, TwoLineTextUsesTheSmallerFont)
{
    EXPECT_NEAR (keyTextHeight (15.0f, false), 9.9f, eps); // 0.66 * 15
    EXPECT_NEAR (keyTextHeight (15.0f, true), 6.3f, eps);  // 0.42 * 15
    // At these larger heights the results fall below the plain ratios (13.2 and 12.6), so the text
    // height is capped there.
    EXPECT_NEAR (keyTextHeight (20.0f, false), 11.5f, eps);
    EXPECT_NEAR (keyTextHeight (30.0f, true), 9.0f, eps);
}

TEST (PullSwitch, LampGeometry)
{
    // The diameter is the smaller side less 1, and the lamp is centred in the box.
    const auto s = switchLampGeometry (11, 11);
    EXPECT_EQ (s.diameter, 10.0f);
    EXPECT_EQ (s.centreX, 5.5f);
    EXPECT_EQ (s.centreY, 5.5f);
    EXPECT_EQ (s.lamp, juce::Rectangle<float> (0.5f, 0.5f, 10.0f, 10.0f));
    // 0.5 - 0.85 * 10, side 2.7 * 10
    EXPECT_NEAR (s.glow.getX(), -8.0f, eps);
    EXPECT_NEAR (s.glow.getWidth(), 27.0f, eps);
    EXPECT_NEAR (s.glow.getHeight(), 27.0f, eps);

    const auto wide = switchLampGeometry (20, 11);
    EXPECT_EQ (wide.diameter, 10.0f);
    // A wider box keeps the diameter and moves the lamp to the centre: 10 - 5 = 5.
    EXPECT_EQ (wide.lamp.getX(), 5.0f);
}
} // namespace
