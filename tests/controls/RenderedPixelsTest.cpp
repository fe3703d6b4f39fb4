// Every widget drawn offscreen and probed at places whose colours follow from
// the drawing rules. The expected colours are worked out by hand in the
// comments (gradient position, then alpha blending); the tolerances cover
// anti-aliasing and gradient table steps.
#include "ControlsTestSupport.h"

#include "controls/ConsoleLookAndFeel.h"
#include "controls/DragLabel.h"
#include "controls/FaderScale.h"
#include "controls/KnobGroup.h"
#include "controls/LampMeter.h"
#include "controls/LedBargraph.h"
#include "controls/LxButton.h"
#include "controls/LxFader.h"
#include "controls/LxLookAndFeel.h"
#include "controls/LxSwitchLnf.h"
#include "core/LXStripProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace controls_test;

TEST (Text, DefaultSansSerifResolvesToARealFont)
{
    const juce::Font font (10.0f, juce::Font::bold);
    auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().isNotEmpty());
    EXPECT_NE (typeface->getName(), juce::Font::getDefaultSansSerifFontName());
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions ("A", glyphs, offsets);
    ASSERT_FALSE (glyphs.isEmpty());
    juce::Path outline;
    typeface->getOutlineForGlyph (glyphs[0], outline); // a missing font gives no outlines
    EXPECT_FALSE (outline.isEmpty()) << typeface->getName();
    EXPECT_GT (font.getStringWidthFloat ("DYNAMICS"), 20.0f);
}

// --- LED bargraph: 100 x 457 (wide enough for flat gradient probes) -------
// scale strip 14, bar x 17 .. 97 (iw 80), inner height 451, bottom yb 454.
struct Bargraph : public ::testing::Test
{
    juce::Image show (float displayDb, float peakDb, bool glass = false)
    {
        meter.stopTimer(); // the fields, not the ballistics, decide the picture
        meter.setSize (100, 457);
        meter.displayDb = displayDb;
        meter.peakDb = peakDb;
        meter.glass = glass;
        return render (meter);
    }
    razeve::LedBargraph meter;
};

TEST_F (Bargraph, TroughAboveALowBar)
{
    // -40 dB lights 0.2 of the bar (top at 363.8). At y 20.5 the trough
    // gradient 0x46180c (y 3) .. 0x100404 (y 454) is 17.5 / 451 of the way.
    const auto image = show (-40.0f, -100.0f);
    EXPECT_TRUE (pixelNear (image, 57, 20, { 68, 23, 12 }, 4));
    // inside the bar, not hot: 0xc05010 .. 0xe88030 around x 0.4 .. 0.41 of the width
    EXPECT_TRUE (pixelNear (image, 49, 417, { 212, 104, 32 }, 8));
}

TEST_F (Bargraph, FullBarIsHotAtPlusTen)
{
    // +10 dB maps to 1: bar from y 3; hot colours 0xc83820 .. 0xff7028 at x 49.
    const auto image = show (10.0f, -100.0f);
    EXPECT_TRUE (pixelNear (image, 49, 230, { 228, 84, 36 }, 8));
    EXPECT_TRUE (pixelNear (image, 49, 10, { 228, 84, 36 }, 8));
}

TEST_F (Bargraph, SilenceDrawsOnlyTheTrough)
{
    // near the bottom: trough at 447.5 / 451 of its gradient
    const auto image = show (-100.0f, -100.0f);
    EXPECT_TRUE (pixelNear (image, 57, 450, { 16, 4, 4 }, 4));
    EXPECT_TRUE (pixelNear (image, 57, 400, { 22, 6, 5 }, 4));
}

TEST_F (Bargraph, PeakLineAndItsFloor)
{
    // Peak 0 dB: yp = 454 - 0.8 * 451 = 93.2; rows 91.7 .. 94.7 get 0xf2ffd040 then 0x73ffd040
    // over the trough (59, 20, 10): (245, 198, 61), then (250, 203, 63).
    auto image = show (-100.0f, 0.0f);
    EXPECT_TRUE (pixelNear (image, 57, 92, { 250, 203, 63 }, 4));
    EXPECT_TRUE (pixelNear (image, 57, 100, { 57, 19, 10 }, 4)); // trough just below

    // -60 dB and below: no line (yp would be 393.9)
    image = show (-100.0f, -60.0f);
    EXPECT_TRUE (pixelNear (image, 57, 393, { 24, 7, 5 }, 4));
}

TEST_F (Bargraph, GlassBrightensTheTop)
{
    // White alpha 38 at y 1 falling to 14 at y 137.5: 34.6 at y 20.5 over (68, 23, 12).
    const auto image = show (-40.0f, -100.0f, true);
    EXPECT_TRUE (pixelNear (image, 57, 20, { 93, 54, 45 }, 5));
}

TEST_F (Bargraph, ScaleNumbersAreDrawn)
{
    const auto image = show (-100.0f, -100.0f);
    // +10 at the top in red, the others in green, right-aligned in the 14 px strip
    EXPECT_GT (countPixelsNear (image, { 0, 0, 14, 12 }, juce::Colour (0xffff4030), 60), 3);
    EXPECT_GT (countPixelsNear (image, { 0, 60, 14, 400 }, juce::Colour (0xff60c050), 60), 20);
}

TEST (LedBargraph, TimerRunsTheBallistics)
{
    razeve::LedBargraph meter;
    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 33);
    meter.levelDb = -6.0f;
    meter.timerCallback();
    EXPECT_EQ (meter.displayDb, -6.0f);
    EXPECT_EQ (meter.peakDb, -6.0f);
    EXPECT_EQ (meter.holdTicks, 45);
}

// --- Lamp meter: 144 x 22, caption, red lamps at pitch 10.7 -----------------
TEST (LampMeterPixels, UnlitAndLitLamps)
{
    kivlx::LampMeter lamps;
    lamps.setSize (144, 22);
    lamps.label = "L/C";
    lamps.setValue (10.0f); // half of 20 dB: lamps 0 .. 4 lit
    const auto image = render (lamps);

    // Unlit: 0xe23a2e at brightness x 0.18, saturation x 0.7 = (41, 19, 18); lamp 7 centred at 106.25.
    EXPECT_TRUE (pixelNear (image, 106, 6, { 41, 19, 18 }, 3));
    // Lit lamp 2 at 52.75: body gradient brighter (0.5) (235, 123, 115) to darker (0.2) (188, 48, 38),
    // 0.47 of the way at (52.5, 7.5).
    EXPECT_TRUE (pixelNear (image, 52, 7, { 214, 88, 80 }, 10));
    // the caption and the scale numbers are drawn
    EXPECT_GT (countPixelsNear (image, { 0, 0, 23, 13 }, juce::Colour (0xffd0d5da), 50), 5);
    EXPECT_GT (countPixelsNear (image, { 26, 13, 118, 9 }, juce::Colour (0xffbfc4c9), 60), 5);
}

TEST (LampMeterPixels, EmptyAndFullScale)
{
    kivlx::LampMeter lamps;
    lamps.setSize (144, 22);
    lamps.label = "EXP";
    lamps.maxValue = 40.0f;
    EXPECT_TRUE (pixelNear (render (lamps), 31, 6, { 41, 19, 18 }, 3)); // lamp 0 unlit at 0
    lamps.setValue (-40.0f);
    EXPECT_EQ (lamps.value, 40.0f);
    const auto full = render (lamps);
    EXPECT_GT (full.getPixelAt (127, 7).getRed(), 180); // lamp 9 lit
    EXPECT_GT (full.getPixelAt (31, 7).getRed(), 180);
}

// --- Console fader: 40 x 433, cap width x 0.682, travel inside the slot -----
struct ConsoleFaderPixels : public ::testing::Test
{
    ConsoleFaderPixels()
    {
        fader.setLookAndFeel (&look);
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader.setRange (0.0, 1.0);
        fader.setBounds (0, 0, 40, 433);
    }
    ~ConsoleFaderPixels() override { fader.setLookAndFeel (nullptr); }

    razeve::ConsoleLookAndFeel look;
    kivlx::LxFader fader;
};

TEST_F (ConsoleFaderPixels, CapTopBottomAndCentreAtItsComputedPlace)
{
    fader.getProperties().set ("capWidthMult", 0.682);
    fader.getProperties().set ("insetCapTravel", true);
    fader.setValue (0.5);
    const auto image = render (fader);
    // Cap 64.95 long from Q = 184.025, 15.17 wide around x 20.
    // Near the bottom (row 242, 0.9 of the cap): 0xdccca3 .. 0x978964 = (158, 144, 106).
    EXPECT_TRUE (pixelNear (image, 20, 242, { 158, 144, 106 }, 4));
    // Near the top (row 190, 0.1): (213, 197, 157) under the top shade, black alpha 38: (181, 168, 133).
    EXPECT_TRUE (pixelNear (image, 20, 190, { 181, 168, 133 }, 5));
    // The middle grip line at int (Q + C / 2) = 216: black alpha 217 over (185, 170, 131).
    EXPECT_TRUE (pixelNear (image, 20, 216, { 28, 25, 20 }, 5));
    // The slot above the cap and a slot tick (0 dB at row 80, left of the slot at x 12 .. 15).
    EXPECT_TRUE (pixelNear (image, 20, 100, { 6, 6, 8 }, 3));
    EXPECT_TRUE (pixelNear (image, 13, 80, { 106, 106, 110 }, 3));
    EXPECT_EQ (image.getPixelAt (13, 100).getAlpha(), 0);
    // The cap's sides: x 12.42 .. 27.58.
    EXPECT_TRUE (pixelNear (image, 13, 242, { 158, 144, 106 }, 6));
    EXPECT_EQ (image.getPixelAt (10, 150).getAlpha(), 0);
}

TEST_F (ConsoleFaderPixels, WithoutPropertiesTheCapCentresOnTheValue)
{
    // At the top of the range the 22.24 px cap spans y -32.5 .. 32.5 and x 8.88 .. 31.12;
    // row 25 is 0.89 of its gradient: (158, 144, 107).
    fader.setValue (1.0);
    auto image = render (fader);
    EXPECT_TRUE (pixelNear (image, 10, 25, { 158, 144, 107 }, 5));
    EXPECT_TRUE (pixelNear (image, 20, 60, { 6, 6, 8 }, 3)); // slot visible below it

    // Travelling inside the slot the cap spans 0 .. 64.95: row 58 is 0.9 of it.
    fader.getProperties().set ("insetCapTravel", true);
    image = render (fader);
    EXPECT_TRUE (pixelNear (image, 10, 58, { 158, 144, 106 }, 5));
}

TEST_F (ConsoleFaderPixels, HorizontalSlidersKeepTheStockLook)
{
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider reference (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::LookAndFeel_V4 stock;
    horizontal.setLookAndFeel (&look);
    reference.setLookAndFeel (&stock);
    for (auto* s : { &horizontal, &reference })
    {
        s->setBounds (0, 0, 120, 30);
        s->setValue (3.0);
    }
    const auto a = render (horizontal), b = render (reference);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
    EXPECT_GT (countPixels (a, a.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 100);
    horizontal.setLookAndFeel (nullptr);
    reference.setLookAndFeel (nullptr);
}

// --- Fader scale beside a 200 px fader on the fader parameter's range -------
TEST (FaderScalePixels, MarksLineUpWithTheCapCentre)
{
    LXStripProcessor processor;
    razeve::ConsoleLookAndFeel look;
    kivlx::LxFader fader;
    fader.setLookAndFeel (&look);
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    fader.setBounds (40, 0, 40, 200);
    fader.getProperties().set ("capWidthMult", 0.682);
    fader.getProperties().set ("insetCapTravel", true);
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, "fader", fader);
    fader.setValue (0.0); // 0 dB sits at 0.78 of the travel

    kivlx::FaderScale scale;
    scale.range = processor.parameters.getParameterRange ("fader");
    scale.fader = &fader;
    scale.setBounds (0, 0, 32, 200);
    const auto marks = render (scale);
    const auto cap = render (fader);

    // The 0 mark at 27.5 + 145 * 0.22 = 59.4: a 1.8 px tick in 0xe6ebef covering row 59.
    EXPECT_TRUE (pixelNear (marks, 29, 59, { 230, 235, 239 }, 3));
    // The cap's middle grip line on the same row: top (200 - 55) * 0.22 = 31.9, + 27.5.
    EXPECT_TRUE (pixelNear (cap, 20, 59, { 28, 25, 20 }, 6));
    // +10 at 27.5 and "∞" (-60) at 172.5: 1.4 px ticks in 0xb6bbc0.
    EXPECT_TRUE (pixelNear (marks, 29, 27, { 182, 187, 192 }, 3));
    EXPECT_TRUE (pixelNear (marks, 29, 172, { 182, 187, 192 }, 3));
    EXPECT_EQ (marks.getPixelAt (29, 45).getAlpha(), 0);
    // Texts: "10" in the warm colour above 0 dB, "∞" drawn at the foot.
    EXPECT_GT (countPixelsNear (marks, { 0, 20, 25, 14 }, juce::Colour (0xfff0e2bd), 60), 5);
    EXPECT_GT (countPixelsNear (marks, { 0, 160, 25, 26 }, juce::Colour (0xffeef2f6), 60), 5);
    fader.setLookAndFeel (nullptr);
}

TEST (FaderScalePixels, WithoutAFaderTheRangeSpreadsTheMarks)
{
    kivlx::FaderScale scale; // -60 .. 10 over 140 px: 2 px per dB
    scale.setBounds (0, 0, 32, 140);
    const auto image = render (scale);
    // 0 dB at 20: the 1.8 px tick covers 0.9 of rows 19 and 20 (alpha 230).
    for (int row : { 19, 20 })
    {
        const auto tick = image.getPixelAt (29, row);
        EXPECT_NEAR (tick.getAlpha(), 230, 4) << row;
        EXPECT_NEAR (tick.getRed(), 230, 3) << row;
        EXPECT_NEAR (tick.getBlue(), 239, 3) << row;
    }
    EXPECT_TRUE (pixelNear (image, 29, 0, { 182, 187, 192 }, 3)); // +10 at 0, kept inside
}

// --- Knob: 42 x 42 rotary slider, grey cap, pointer up ----------------------
struct Knob : public ::testing::Test
{
    Knob()
    {
        knob.setLookAndFeel (&look);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRotaryParameters (3.927f, 8.6394f, true);
        knob.setRange (-20.0, 20.0);
        knob.setValue (0.0);
        knob.setBounds (0, 0, 42, 42);
        knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff808080));
    }
    ~Knob() override { knob.setLookAndFeel (nullptr); }

    kivlx::LxLookAndFeel look;
    juce::Slider knob;
};

TEST_F (Knob, CapCentreAndPointer)
{
    // Centre (21, 21), cap radius 10.656, base grey 124. At (20.5, 25.5) the cap gradient
    // (y 15.14 .. 28.99) is at 0.75: 124 -> 105 by 0.5 = 114.6; the sheen adds white alpha 11.5: 121.
    const auto image = render (knob);
    EXPECT_TRUE (pixelNear (image, 20, 25, { 121, 121, 121 }, 5));
    // The pointer points up from 0.85 to 9.8 px above the centre: white alpha 245.
    const auto pointer = image.getPixelAt (20, 15);
    EXPECT_GE (pointer.getRed(), 235);
    EXPECT_GE (pointer.getBlue(), 235);
}

TEST_F (Knob, DarkPointerOnAnOrangeCap)
{
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffe2882a));
    const auto pointer = render (knob).getPixelAt (20, 15);
    EXPECT_LE (pointer.getRed(), 50); // 0x1c2024 at alpha 245 over the orange cap
    EXPECT_LE (pointer.getGreen(), 50);
}

TEST_F (Knob, ScaleArcBreaksAtMarks)
{
    // Ring radius 18.5. At angle 5.0 (between ticks 4.60 and 5.27) the arc is white alpha 184
    // over its black alpha 82 shadow; straight up (6.2832) there is a mark when "scaleN" says so.
    const auto unbroken = render (knob);
    EXPECT_GT (unbroken.getPixelAt (3, 15).getAlpha(), 170);
    EXPECT_GT (unbroken.getPixelAt (3, 15).getRed(), 200);
    EXPECT_GT (unbroken.getPixelAt (20, 2).getAlpha(), 170);

    knob.getProperties().set ("scaleN", "3.9270,6.2832,8.6394,");
    const auto broken = render (knob);
    EXPECT_GT (broken.getPixelAt (3, 15).getAlpha(), 170);
    EXPECT_LT (broken.getPixelAt (20, 2).getAlpha(), 20); // the gap: 6.0432 .. 6.5232
}

TEST_F (Knob, TinyKnobsDrawNothingAndDoNotFail)
{
    for (int side : { 0, 1, 4, 5 })
    {
        knob.setBounds (0, 0, side, side);
        render (knob);
    }
}

// --- Key buttons and pull switches -------------------------------------------
struct Buttons : public ::testing::Test
{
    juce::Image drawKey (bool on, const juce::String& text = {})
    {
        kivlx::LxButton button (text);
        button.setLookAndFeel (&look);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe8c93a));
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff272d33));
        button.setClickingTogglesState (true);
        button.setToggleState (on, juce::dontSendNotification);
        button.setSize (46, 17);
        auto image = render (button);
        button.setLookAndFeel (nullptr);
        return image;
    }

    juce::Image drawSwitch (bool on)
    {
        kivlx::LxButton button;
        button.setLookAndFeel (&switchLook);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd2372a));
        button.setToggleState (on, juce::dontSendNotification);
        button.setSize (11, 11);
        auto image = render (button);
        button.setLookAndFeel (nullptr);
        return image;
    }

    kivlx::LxLookAndFeel look;
    kivlx::LxSwitchLnf switchLook;
};

TEST_F (Buttons, CreamKeyAndLampOffAndOn)
{
    // Key (208, 207, 199): halfway between brighter (0.13) (213, 212, 205) and darker (0.15) (180, 180, 173).
    const auto off = drawKey (false);
    EXPECT_TRUE (pixelNear (off, 5, 8, { 197, 196, 189 }, 4));
    // Lamp off at its centre (40.5, 8.5): halfway between (70, 64, 41) and (35, 33, 24).
    EXPECT_TRUE (pixelNear (off, 40, 8, { 52, 48, 32 }, 5));
    // Lamp on: the light gradient 0.13 from its top: (234, 220, 155) over darker (0.28).
    const auto on = drawKey (true);
    EXPECT_TRUE (pixelNear (on, 40, 8, { 234, 220, 155 }, 10));
    EXPECT_TRUE (pixelNear (on, 5, 8, { 197, 196, 189 }, 4)); // the key does not change
}

TEST_F (Buttons, KeyTextInOneOrTwoLines)
{
    const auto ink = juce::Colour (0xff1b1d1f);
    const auto one = drawKey (false, "FAST");
    EXPECT_GT (countPixelsNear (one, { 1, 1, 34, 15 }, ink, 60), 10);

    const auto two = drawKey (false, "EQ\nPRE");
    EXPECT_GT (countPixelsNear (two, { 1, 1, 34, 8 }, ink, 80), 3);
    EXPECT_GT (countPixelsNear (two, { 1, 9, 34, 7 }, ink, 80), 3);
}

TEST_F (Buttons, PullSwitchOffAndOn)
{
    // Off: gradient (117, 69, 65) at y 3.5 to 0x15181b at y 10.5, 2 / 7 of the way at the centre.
    EXPECT_TRUE (pixelNear (drawSwitch (false), 5, 5, { 90, 56, 54 }, 5));
    // On: radial light from (5.5, 4.3) over 6.7 px: 0.18 of the way from (241, 196, 192) to brighter (0.15).
    EXPECT_TRUE (pixelNear (drawSwitch (true), 5, 5, { 232, 155, 148 }, 10));
}

// --- Captions and knob groups ------------------------------------------------
TEST (LabelPixels, BarAndPlainCaptions)
{
    kivlx::DragLabel bar ("DYNAMICS", true);
    bar.setSize (130, 14);
    const auto barImage = render (bar);
    EXPECT_NEAR (barImage.getPixelAt (3, 7).getAlpha(), 66, 3); // black alpha 66 bar
    EXPECT_GT (countPixelsNear (barImage, { 30, 0, 70, 14 }, juce::Colour (0xffeef3f5), 40), 20);

    kivlx::DragLabel plain ("MIC", false);
    plain.setSize (88, 12);
    plain.textColour = juce::Colour (0xff40ff40);
    const auto plainImage = render (plain);
    EXPECT_EQ (plainImage.getPixelAt (3, 6).getAlpha(), 0);
    EXPECT_GT (countPixelsNear (plainImage, plainImage.getBounds(), juce::Colour (0xff40ff40), 50), 5);
}

// Pixels where two images differ.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

TEST (KnobGroupPixels, MarkNumbersAroundTheKnob)
{
    LXStripProcessor processor;
    kivlx::LxLookAndFeel look;
    auto draw = [&] (bool withTexts) {
        const auto text = [withTexts] (const char* t) { return juce::String (withTexts ? t : ""); };
        kivlx::KnobGroup group (processor.parameters, "outTrim", "TRIM", juce::Colour (0xff8b8e8c),
                                { { -20.0f, text ("-20") }, { 0.0f, text ("0") }, { 20.0f, text ("+20") } },
                                3.927f, 8.6394f, look, nullptr);
        group.setSize (88, 84);
        return render (group);
    };
    const auto image = draw (true), bare = draw (false);
    // "0" centred at (44, 19) and "-20" at (27.7, 58.3): only the texts differ.
    EXPECT_GT (differingPixels (image, bare, { 38, 13, 12, 9 }), 8);
    EXPECT_GT (differingPixels (image, bare, { 15, 52, 26, 13 }), 8);
    EXPECT_EQ (differingPixels (image, bare, { 0, 0, 88, 12 }), 0);
    EXPECT_GT (countPixelsNear (image, { 38, 13, 12, 9 }, juce::Colour (0xffeef3f5), 60), 2);
    // the caption across the top, and the knob's cap at the group's centre (44, 42)
    EXPECT_GT (countPixelsNear (image, { 20, 0, 48, 12 }, juce::Colour (0xffeef3f5), 60), 5);
    EXPECT_GT (image.getPixelAt (44, 46).getAlpha(), 250);
}
} // namespace
