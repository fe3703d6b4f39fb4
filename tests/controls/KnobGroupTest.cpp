// Knob groups on the processor's real parameters: knob size and place, mark
// angles and text positions, the "scaleN" text, the Alt default and the
// caption's place; labels and boxes.
#include "controls/DesignSettings.h"
#include "controls/DragBox.h"
#include "controls/DragLabel.h"
#include "controls/KnobGroup.h"
#include "controls/KnobLayout.h"
#include "controls/LxLookAndFeel.h"
#include "core/LXStripProcessor.h"

#include <gtest/gtest.h>

namespace
{
using kivlx::KnobGroup;

// The rows follow side = max(16, min(h - 30, w - 46)) and an integer centre (w / 2, h / 2). The
// bounds start side / 2 left of and above the centre, and the radius is side / 2 - 1 in floats, so
// 41 gives 19.5. The 0 x 0 row shows the minimum still holds, leaving the face at negative
// coordinates.
TEST (KnobLayout, KnobFace)
{
    struct Case
    {
        int w, h;
        int side, cx, cy;
        juce::Rectangle<int> bounds;
        float radius;
    };
    const Case cases[] = {
        { 88, 84, 42, 44, 42, { 23, 21, 42, 42 }, 20.0f }, // min (84 - 30, 88 - 46) = 42
        { 60, 84, 16, 30, 42, { 22, 34, 16, 16 }, 7.0f },  // 60 - 46 = 14 is raised to 16
        { 87, 85, 41, 43, 42, { 23, 22, 41, 41 }, 19.5f }, // odd side: 41 / 2 = 20, radius 19.5
        { 0, 0, 16, 0, 0, { -8, -8, 16, 16 }, 7.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        const auto f = kivlx::knobFace (c.w, c.h);
        EXPECT_EQ (f.side, c.side);
        EXPECT_EQ (f.centreX, c.cx);
        EXPECT_EQ (f.centreY, c.cy);
        EXPECT_EQ (f.bounds, c.bounds);
        EXPECT_EQ (f.radius, c.radius);
    }
}

// The text centre lies radius + 3 from the knob centre, with angles clockwise from straight up: x
// = cx + r sin a, y = cy - r cos a. For example, a = pi gives (44, 42 + 23).
TEST (KnobLayout, MarkTextSitsThreePixelsOutsideTheKnob)
{
    const auto face = kivlx::knobFace (88, 84); // radius 20: texts 23 px from (44, 42)
    const struct
    {
        float angle, x, y;
    } cases[] = {
        { 3.927f, 27.7365f, 58.2635f }, // lower left: 44 - 23 sin 45, 42 + 23 cos 45
        { 6.2832f, 44.0f, 19.0f },      // straight up
        { 8.6394f, 60.2635f, 58.2635f },
        { 3.1416f, 44.0f, 65.0f },      // straight down
    };
    for (const auto& c : cases)
    {
        const auto p = kivlx::markTextCentre (face, c.angle);
        EXPECT_NEAR (p.x, c.x, 2.0e-3f) << c.angle;
        EXPECT_NEAR (p.y, c.y, 2.0e-3f) << c.angle;
    }
    // markAngle places a 0..1 proportion between the start and end angles: 3.927 + 0.5 * 4.7124 =
    // 6.2832. The -1 and 2 rows show the proportion is clamped to the ends, also for a range whose
    // end is below its start.
    EXPECT_NEAR (kivlx::markAngle (0.5, 3.927f, 8.6394f), 6.2832f, 1.0e-4f);
    EXPECT_NEAR (kivlx::markAngle (-1.0, 3.927f, 8.6394f), 3.927f, 1.0e-6f);
    EXPECT_NEAR (kivlx::markAngle (2.0, 5.498f, 0.785f), 0.785f, 1.0e-6f);
}

// Each angle is printed with four decimals and followed by a comma, so no angles give an empty
// string.
TEST (KnobLayout, ScaleTextHasFourDecimalsAndATrailingComma)
{
    EXPECT_EQ (kivlx::scaleAnglesText ({ 3.927f, 6.2832f, 8.6394f }), "3.9270,6.2832,8.6394,");
    EXPECT_EQ (kivlx::scaleAnglesText ({ -0.5f }), "-0.5000,");
    EXPECT_EQ (kivlx::scaleAnglesText ({}), "");
}

// A real LXStripProcessor supplies the parameters. Every group shares one look-and-feel and a
// popup parent, and is sized 88 x 84 to match the first KnobFace row.
struct KnobGroupFixture : public ::testing::Test
{
    std::unique_ptr<KnobGroup> make (const juce::String& id, std::vector<KnobGroup::Mark> marks, float start, float end)
    {
        auto group = std::make_unique<KnobGroup> (processor.parameters, id, "CAP", juce::Colour (0xff8b8e8c),
                                                  std::move (marks), start, end, look, &popupParent);
        group->setSize (88, 84);
        return group;
    }

    LXStripProcessor processor;
    kivlx::LxLookAndFeel look;
    juce::Component popupParent;
};

// The three marks give the start, middle and end angles, so they sit at 0, 0.5 and 1 of the
// travel, and the labels land where the mark-text test put them.
TEST_F (KnobGroupFixture, PlusMinusTwentyKnob)
{
    auto group = make ("outTrim", { { -20.0f, "-20" }, { 0.0f, "0" }, { 20.0f, "+20" } }, 3.927f, 8.6394f);
    EXPECT_EQ (group->layoutId, "lx_outTrim");
    EXPECT_EQ (group->slider.getBounds(), juce::Rectangle<int> (23, 21, 42, 42));
    EXPECT_EQ (group->knobRadius, 20.0f);
    EXPECT_EQ (group->slider.getProperties()["scaleN"].toString(), "3.9270,6.2832,8.6394,");
    ASSERT_EQ (group->markLabels.size(), 3u);
    EXPECT_NEAR (group->markLabels[0].x, 27.7365f, 2.0e-3f);
    EXPECT_NEAR (group->markLabels[0].y, 58.2635f, 2.0e-3f);
    EXPECT_NEAR (group->markLabels[1].x, 44.0f, 2.0e-3f);
    EXPECT_NEAR (group->markLabels[1].y, 19.0f, 2.0e-3f);
    EXPECT_EQ (group->markLabels[2].text, "+20");

    // The attachment exists because the ID names a real parameter; the Alt toggle targets 0, the
    // expected default.
    EXPECT_NE (group->attachment, nullptr);
    EXPECT_TRUE (group->slider.altToggleEnabled);
    EXPECT_EQ (group->slider.altToggleValue, 0.0);
    EXPECT_EQ (group->slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (group->slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    // The value text shows two decimals.
    EXPECT_EQ (group->slider.getTextFromValue (-3.14159), "-3.14");
    EXPECT_EQ (&group->slider.getLookAndFeel(), &look);
    EXPECT_EQ (group->slider.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff8b8e8c));
    // The flags start opposite to the expected results, so the call has to write both; clicks go
    // to the children, not to the group.
    bool self = true, children = false;
    group->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (KnobGroupFixture, BackwardsKnobOnSixPanelMarks)
{
    // "compThr": -10 .. 20 at 0, 1/6, 1/3, 2/3, 5/6, 1 of the travel; 5.498 down to 0.785 (4.713 rad).
    auto group = make ("compThr",
                       { { -10.0f, "-10" }, { -4.0f, "-4" }, { 2.0f, "+2" }, { 8.0f, "+8" }, { 14.0f, "+14" }, { 20.0f, "+20" } },
                       5.498f, 0.785f);
    // Each token is 5.498 - p * 4.713: p = 1/6 gives 4.7125. The angles fall as the value rises.
    EXPECT_EQ (group->slider.getProperties()["scaleN"].toString(), "5.4980,4.7125,3.9270,2.3560,1.5705,0.7850,");
    EXPECT_EQ (group->slider.altToggleValue, 20.0); // the parameter's default
}

TEST_F (KnobGroupFixture, SkewedRangePlacesMarksByTheParameter)
{
    // "lpfHz": 7500 .. 18000 with 12000 at the middle: skew ln 0.5 / ln (4500 / 10500) = 0.818068;
    // 10 kHz sits at (2500 / 10500)^0.818068 = 0.309128 of the travel: 5.4978 - 0.309128 * 4.7124.
    auto group = make ("lpfHz", { { 7500.0f, "7.5" }, { 10000.0f, "10" }, { 18000.0f, "18" } }, 5.4978f, 0.7854f);
    const auto text = group->slider.getProperties()["scaleN"].toString();
    const auto tokens = juce::StringArray::fromTokens (text, ",", "");
    // The trailing comma leaves an empty fourth token after the three marks.
    ASSERT_EQ (tokens.size(), 4);
    EXPECT_EQ (tokens[0], "5.4978");
    EXPECT_NEAR (tokens[1].getDoubleValue(), 4.041065, 3.0e-4);
    EXPECT_EQ (tokens[2], "0.7854");
    EXPECT_EQ (tokens[3], "");
}

TEST_F (KnobGroupFixture, NoMarksGiveAnEmptyScale)
{
    auto group = make ("m1Q", {}, 3.927f, 8.6394f);
    EXPECT_EQ (group->slider.getProperties()["scaleN"].toString(), "");
    EXPECT_TRUE (group->markLabels.empty());
}

// With no parameter of that ID there is no attachment and no Alt toggle. The mark is placed on the
// slider's default 0..1 range: 3.927 + 0.5 * 4.7124 = 6.2832.
TEST_F (KnobGroupFixture, MissingParameterLeavesTheKnobUnattached)
{
    auto group = make ("noSuchParameter", { { 0.5f, "mid" } }, 3.927f, 8.6394f);
    EXPECT_EQ (group->attachment, nullptr);
    EXPECT_FALSE (group->slider.altToggleEnabled);
    EXPECT_EQ (group->slider.getProperties()["scaleN"].toString(), "6.2832,"); // default range 0 .. 1
}

// The factory row in the process-wide store decides where the caption goes; without a row the
// caption takes the top 12 px across the full width.
TEST_F (KnobGroupFixture, CaptionPlacedThroughTheLayoutStore)
{
    razeve::DesignSettings::getInstance().setFactoryBounds ("lx_compMkp_n", { 0, 12, 86, 12 });
    auto placed = make ("compMkp", {}, 0.785f, 5.498f);
    EXPECT_EQ (placed->nameLabel.getBounds(), juce::Rectangle<int> (0, 12, 86, 12));

    auto unplaced = make ("gateRange", {}, 3.927f, 8.6394f); // no factory row: top, full width
    EXPECT_EQ (unplaced->nameLabel.getBounds(), juce::Rectangle<int> (0, 0, 88, 12));
    EXPECT_EQ (unplaced->nameLabel.text, "CAP");
    EXPECT_FALSE (unplaced->nameLabel.barStyle);
    EXPECT_EQ (unplaced->nameLabel.fontHeight, 9.5f);
}

TEST_F (KnobGroupFixture, AltClickOnTheKnobReachesTheParameterDefault)
{
    auto group = make ("compRatio", {}, 3.927f, 8.6394f);
    auto* ratio = processor.parameters.getRawParameterValue ("compRatio");
    // Synchronous notification pushes 10 through the attachment at once, so the raw parameter
    // value reads it straight away.
    group->slider.setValue (10.0, juce::sendNotificationSync);
    EXPECT_NEAR (ratio->load(), 10.0f, 1.0e-3f);
    const auto time = juce::Time::getCurrentTime();
    const juce::MouseEvent alt (juce::Desktop::getInstance().getMainMouseSource(), { 20, 20 },
                                juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier),
                                1.0f, 0, 0, 0, 0, &group->slider, &group->slider, time, { 20, 20 }, time, 1, false);
    group->slider.mouseDown (alt);
    EXPECT_NEAR (ratio->load(), 4.0f, 1.0e-3f); // the default ratio
    // A second Alt click returns to the value held before the first, so the toggle remembers 10.
    group->slider.mouseDown (alt);
    EXPECT_NEAR (ratio->load(), 10.0f, 1.0e-3f);
}

TEST (DragLabel, DefaultsAndNoClicks)
{
    kivlx::DragLabel label ("INPUT", true);
    EXPECT_EQ (label.text, "INPUT");
    EXPECT_TRUE (label.barStyle);
    EXPECT_EQ (label.textColour, juce::Colour (0xffeef3f5));
    EXPECT_EQ (label.fontHeight, 9.0f);
    bool self = true, children = true;
    label.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    // The caption height is 0.78 of the bar height, capped at 10.
    EXPECT_EQ (kivlx::barCaptionHeight (14.0f), 10.0f); // 0.78 * 14 = 10.92, limited
    EXPECT_NEAR (kivlx::barCaptionHeight (10.0f), 7.8f, 1.0e-5f);
}

// The box makes the meter a visible child that ignores clicks, and sizes it to the box's own area
// from (0, 0).
TEST (DragBox, MeterFillsTheBox)
{
    juce::Component meter;
    {
        kivlx::DragBox box (meter);
        EXPECT_EQ (meter.getParentComponent(), &box);
        EXPECT_TRUE (meter.isVisible());
        bool self = true, children = true;
        meter.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        box.setBounds (432, 132, 30, 457);
        EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (0, 0, 30, 457));
    }
    // Destroying the box detaches the meter but does not delete it, so the meter outlives the
    // inner scope.
    EXPECT_EQ (meter.getParentComponent(), nullptr); // the box never owned it
}
} // namespace
