// Typed values, the Alt-click toggle, inverted drag and wheel, and the value
// entry field's life: opened by a double-click, closed once by Return,
// Escape or a click outside it.
#include "ControlsTestSupport.h"

#include "controls/ValueEntryRules.h"
#include "controls/ValueEntrySlider.h"
#include "core/LXStripProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace controls_test;
using kivlx::parseTypedValue;
using kivlx::ValueEntrySlider;

// Each case pairs typed text with the number parseTypedValue must give. A "k" means thousand and
// may stand in for the point, so "1k5" reads 1.5 thousand, 1500, and "k5" reads 500. A comma
// counts as the point, so "12,5" reads 12.5. Units after the number are dropped ("-6 dB" reads
// -6), and so is anything after a second point ("1.2.3" reads 1.2).
TEST (TypedValue, Examples)
{
    const std::pair<const char*, double> cases[] = {
        { "1k5", 1500.0 },     { "2.2k", 2200.0 },  { "-1k25", -1250.0 }, { "12,5", 12.5 },
        { "-6 dB", -6.0 },     { "3.5 kHz", 3500.0 }, { "1k", 1000.0 },    { "k5", 500.0 },
        { ".5k", 500.0 },      { "1,5k", 1500.0 },  { "1K5", 1500.0 },   { "  42  ", 42.0 },
        { "10 Hz", 10.0 },     { "-0.5k", -500.0 }, { "1.2.3", 1.2 },
        // text without digits reads as 0
        { "abc", 0.0 },        { "   ", 0.0 },      { "nan", 0.0 },      { "inf", 0.0 },  { "-inf", 0.0 },
        // the exponent letter is dropped with the other letters: 1e400 reads 1400
        { "1e400", 1400.0 },
    };
    for (const auto& [text, value] : cases)
    {
        const auto parsed = parseTypedValue (text);
        // ASSERT stops at the first text with no value, since the next line dereferences the
        // optional.
        ASSERT_TRUE (parsed.has_value()) << '"' << text << '"';
        EXPECT_NEAR (*parsed, value, 1.0e-9) << '"' << text << '"';
    }
}

// These texts must give an empty optional, not a number: empty text, the "k" forms of nan and inf
// (bare "nan" still reads 0 in the test above), and a 1 with a thousand zeros after it, which is
// too large for a double, with or without "k".
TEST (TypedValue, NothingThatIsNotAFiniteNumber)
{
    const auto thousandZeros = juce::String::repeatedString ("0", 1000);
    // Only the first 20 characters go into the message, so the thousand-zero texts stay readable.
    for (const auto& text : { juce::String(), juce::String ("nank"), juce::String ("infk"), juce::String ("-infk"),
                              "1" + thousandZeros, "1" + thousandZeros + "k" })
        EXPECT_FALSE (parseTypedValue (text).has_value()) << '"' << text.substring (0, 20) << '"';

    // Long text after the "k" is a fraction: 5k555... reads 5555.55...
    const auto longFraction = parseTypedValue ("5k" + juce::String::repeatedString ("5", 100000));
    // 5 thousand plus a fraction of a thousand, .555..., gives 5555.555...; one hundred thousand
    // digits must still give a finite value, checked here to within 1e-3.
    ASSERT_TRUE (longFraction.has_value());
    EXPECT_NEAR (*longFraction, 5555.5555, 1.0e-3);
}

// An Alt-click swaps between altToggleValue and the value the knob had before the swap. Tracing
// the "set 7" rows: from 7 an Alt-click goes to 0 and remembers 7, and the next one returns to 7.
// After a plain click the knob is no longer toggled, so an Alt-click from 0 goes to 0 and
// remembers 0.
TEST (AltToggle, SequenceOfClicks)
{
    // A knob at 3 whose default is 0.
    struct Step
    {
        const char* click; // "alt", "plain" or "set N"
        double valueAfter;
        bool toggledAfter;
    };
    const Step steps[] = {
        { "alt", 0.0, true },      // to the default
        { "alt", 3.0, false },     // and back
        { "alt", 0.0, true },
        { "plain", 0.0, false },   // a plain click forgets the toggle
        { "alt", 0.0, true },      // so Alt goes to the default again (remembering 0)
        { "alt", 0.0, false },
        { "set 7", 7.0, false },
        { "alt", 0.0, true },
        { "alt", 7.0, false },
    };

    juce::Component parent;
    ValueEntrySlider slider;
    parent.setSize (100, 100);
    parent.addAndMakeVisible (slider);
    slider.setBounds (0, 0, 40, 40);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRange (-10.0, 10.0);
    slider.setValue (3.0);
    // The toggle must be switched on and given its target value; OffByDefault shows an Alt-click
    // does nothing otherwise.
    slider.altToggleEnabled = true;
    slider.altToggleValue = 0.0;
    // Counts onValueChange calls, so the loop can check that a change is reported at once.
    int notifications = 0;
    slider.onValueChange = [&] { ++notifications; };

    // An Alt-click as a real one arrives, with the left button also down.
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.click);
        const juce::String click (step.click);
        // The count and value from before the step let the check below apply only to Alt-clicks
        // that really change the value. The 0 to 0 rows send no change, so they are skipped.
        const auto before = notifications;
        const auto oldValue = slider.getValue();
        if (click == "alt")
            slider.mouseDown (mouseEvent (slider, { 20, 20 }, alt));
        else if (click == "plain")
        {
            // A plain click is a press and release with no movement in between.
            slider.mouseDown (mouseEvent (slider, { 20, 20 }));
            slider.mouseUp (mouseEvent (slider, { 20, 20 }));
        }
        else
            slider.setValue (click.fromFirstOccurrenceOf (" ", false, false).getDoubleValue());
        EXPECT_EQ (slider.getValue(), step.valueAfter);
        EXPECT_EQ (slider.altToggled, step.toggledAfter);
        // The change reached the listener before mouseDown returned.
        if (click == "alt" && oldValue != step.valueAfter)
        {
            // Exactly one notification for the one change.
            EXPECT_EQ (notifications, before + 1);
        }
    }
}

TEST (AltToggle, MovingTheMouseDuringAnAltClickKeepsTheDefault)
{
    ValueEntrySlider slider;
    slider.setBounds (0, 0, 40, 40);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.8);
    slider.altToggleEnabled = true;
    slider.altToggleValue = 0.5;
    // An earlier plain click leaves the slider's drag state behind; an Alt-click
    // starts no drag of its own, so moving the mouse before the release must
    // not resume the old one.
    slider.mouseDown (mouseEvent (slider, { 20, 30 }));
    slider.mouseUp (mouseEvent (slider, { 20, 30 }));

    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (mouseEvent (slider, { 20, 20 }, alt));
    // The mouse moves 2 px up while Alt is still held.
    slider.mouseDrag (mouseEvent (slider, { 20, 18 }, alt, 1, true));
    slider.mouseUp (mouseEvent (slider, { 20, 18 }, juce::ModifierKeys::altModifier, 1, true));
    // The drag left the value at altToggleValue.
    EXPECT_EQ (slider.getValue(), 0.5);

    // The next plain drag works from where the knob now is.
    slider.mouseDown (mouseEvent (slider, { 20, 20 }));
    slider.mouseDrag (mouseEvent (slider, { 20, 10 }, juce::ModifierKeys::leftButtonModifier, 1, true));
    slider.mouseUp (mouseEvent (slider, { 20, 10 }, juce::ModifierKeys(), 1, true));
    // A 10 px drag upwards adds 10 / 250 of the 0 .. 1 range, 0.04, to 0.5. The drag starts from
    // the knob's present value, not from 0.8.
    EXPECT_NEAR (slider.getValue(), 0.54, 1.0e-9);
}

// Without altToggleEnabled, an Alt-click leaves the value alone and sets no toggle.
TEST (AltToggle, OffByDefault)
{
    ValueEntrySlider slider;
    slider.setBounds (0, 0, 40, 40);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRange (0.0, 10.0);
    slider.setValue (3.0);
    slider.mouseDown (mouseEvent (slider, { 20, 20 }, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier)));
    slider.mouseUp (mouseEvent (slider, { 20, 20 }));
    EXPECT_EQ (slider.getValue(), 3.0);
    EXPECT_FALSE (slider.altToggled);
}

// Drags a 40 x 40 rotary slider from y = 20 by dy px (upwards when negative).
double afterDrag (bool invert, float dy)
{
    ValueEntrySlider slider;
    slider.setBounds (0, 0, 40, 40);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    // invertDrag reverses the drag direction; the test below also shows it reverses the wheel.
    slider.invertDrag = invert;
    slider.mouseDown (mouseEvent (slider, { 20, 20 }));
    slider.mouseDrag (mouseEvent (slider, { 20, 20 + dy }, juce::ModifierKeys::leftButtonModifier, 1, true));
    slider.mouseUp (mouseEvent (slider, { 20, 20 + dy }, juce::ModifierKeys(), 1, true));
    return slider.getValue();
}

TEST (InvertedDrag, UpwardsLowersTheValue)
{
    // A full turn takes 250 px of drag: 10 px is 0.04.
    EXPECT_NEAR (afterDrag (false, -10.0f), 0.54, 1.0e-9);
    // Inverted, 10 px upwards takes 0.04 away (0.46) and 10 px downwards adds it (0.54).
    EXPECT_NEAR (afterDrag (true, -10.0f), 0.46, 1.0e-9);
    EXPECT_NEAR (afterDrag (true, 10.0f), 0.54, 1.0e-9);
}

// One wheel step upwards from the middle of a 0 .. 1 range. The test below checks only which way
// the value moves, not by how much.
double afterWheelUp (bool invert)
{
    ValueEntrySlider slider;
    slider.setBounds (0, 0, 40, 40);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.invertDrag = invert;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    slider.mouseWheelMove (mouseEvent (slider, { 20, 20 }, juce::ModifierKeys()), wheel);
    return slider.getValue();
}

TEST (InvertedDrag, WheelUpLowersTheValue)
{
    EXPECT_GT (afterWheelUp (false), 0.5);
    EXPECT_LT (afterWheelUp (true), 0.5);
}

TEST (ValueEntry, FieldBounds)
{
    const juce::Rectangle<int> knob (20, 30, 42, 42);
    // The field is 16 high and centred on the 42 x 42 knob: y = 30 + (42 - 16) / 2 = 43. It is 54
    // wide if the parent allows that. A 58 wide parent still gets 54 at x = 14; a 50 wide parent
    // gets 46 at x = 20 + (42 - 46) / 2 = 18.
    EXPECT_EQ (kivlx::valueEntryBounds (knob, 200), juce::Rectangle<int> (14, 43, 54, 16)); // 20 + (42 - 54) / 2
    EXPECT_EQ (kivlx::valueEntryBounds (knob, 58), juce::Rectangle<int> (14, 43, 54, 16));
    EXPECT_EQ (kivlx::valueEntryBounds (knob, 50), juce::Rectangle<int> (18, 43, 46, 16)); // parent 50: 46 wide
}

// A window-like parent holding one slider and another control to click on.
struct EntryFixture : public ::testing::Test
{
    // The slider's place and the 200 wide window give the field bounds (14, 43, 54, 16), as in
    // FieldBounds. The range -100 .. 100000 lets "1k5" fit and makes "9999999" and "-5k" hit its
    // ends.
    EntryFixture()
    {
        window.setSize (200, 100);
        window.addAndMakeVisible (slider);
        window.addAndMakeVisible (other);
        slider.setBounds (20, 30, 42, 42);
        other.setBounds (120, 30, 40, 40);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setRange (-100.0, 100000.0);
        slider.setValue (3.0);
    }

    // A double-click with click count 2 opens the field; the result is null if none opened.
    juce::TextEditor* openEntry()
    {
        slider.mouseDoubleClick (mouseEvent (slider, { 20, 20 }, juce::ModifierKeys(), 2));
        return slider.getValueEntry();
    }

    // Sets the field's text directly, with false so no text-change message is sent, in place of
    // typing keys.
    void type (const juce::String& text) { slider.getValueEntry()->setText (text, false); }

    // The key goes straight to the field. Pending messages are run afterwards, so anything the
    // close leaves queued is done before the test checks.
    void press (int keyCode)
    {
        slider.getValueEntry()->keyPressed (juce::KeyPress (keyCode));
        pumpMessages();
    }

    juce::Component window, other;
    ValueEntrySlider slider;
};

TEST_F (EntryFixture, DoubleClickOpensACentredFieldWithTheValue)
{
    auto* entry = openEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getParentComponent(), &window);
    EXPECT_EQ (entry->getBounds(), juce::Rectangle<int> (14, 43, 54, 16));
    // The field opens with the current value, 3, written with two decimals.
    EXPECT_EQ (entry->getText(), "3.00");
    // A dismiss listener exists while the field is open; later tests check that every close
    // removes it.
    EXPECT_NE (slider.getDismissListener(), nullptr);
}

TEST_F (EntryFixture, ReturnCommitsTheTypedValue)
{
    openEntry();
    type ("1k5");
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (slider.getValueEntry(), nullptr);
    EXPECT_EQ (slider.getDismissListener(), nullptr);
    // Only the slider and the other control are left: the field has left the window.
    EXPECT_EQ (window.getNumChildComponents(), 2);
    EXPECT_EQ (slider.getValue(), 1500.0);
}

TEST_F (EntryFixture, EscapeKeepsTheValue)
{
    openEntry();
    type ("250");
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (slider.getValueEntry(), nullptr);
    EXPECT_EQ (slider.getDismissListener(), nullptr);
    // Escape drops the typed "250".
    EXPECT_EQ (slider.getValue(), 3.0);
}

TEST_F (EntryFixture, ClickOutsideCommitsClickInsideDoesNot)
{
    auto* entry = openEntry();
    type ("-6 dB");
    // The listener decides by where the mouse went down: in the field it stays open, elsewhere the
    // typed "-6 dB" is committed as -6.
    slider.getDismissListener()->mouseDown (mouseEvent (*entry, { 5, 5 }));
    ASSERT_EQ (slider.getValueEntry(), entry); // a click in the field keeps it open
    slider.getDismissListener()->mouseDown (mouseEvent (other, { 5, 5 }));
    EXPECT_EQ (slider.getValueEntry(), nullptr);
    EXPECT_EQ (slider.getDismissListener(), nullptr);
    EXPECT_EQ (slider.getValue(), -6.0);
}

TEST_F (EntryFixture, ASecondDoubleClickReplacesTheOpenEntry)
{
    openEntry();
    type ("12");
    ASSERT_NE (openEntry(), nullptr);
    // The second double-click first commits "12" from the old field, then opens a new one. The
    // count shows the old field is gone.
    EXPECT_EQ (slider.getValue(), 12.0); // the first entry was committed
    EXPECT_EQ (window.getNumChildComponents(), 3); // slider, other control, one field
    EXPECT_NE (slider.getDismissListener(), nullptr);
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (window.getNumChildComponents(), 2);
}

TEST_F (EntryFixture, TextWithoutAValueLeavesOrLimitsIt)
{
    const std::pair<const char*, double> cases[] = {
        { "nank", 3.0 },      // not a number: unchanged
        { "", 3.0 },          // empty: unchanged
        { "nan", 0.0 },       // no digits: 0
        { "1e400", 1400.0 },
        { "9999999", 100000.0 }, // limited by the range
        { "-5k", -100.0 },
    };
    for (const auto& [text, value] : cases)
    {
        // Each case starts again from 3, so a text that leaves the value unchanged can be told
        // apart from one that reads 0.
        slider.setValue (3.0);
        openEntry();
        type (text);
        press (juce::KeyPress::returnKey);
        EXPECT_EQ (slider.getValue(), value) << '"' << text << '"';
    }
}

TEST_F (EntryFixture, DestroyingTheSliderWithAnOpenEntryAppliesNothing)
{
    auto owned = std::make_unique<ValueEntrySlider>();
    // The window now holds the slider, the other control and this slider; its field makes four.
    // Destroying the slider must take the field with it and leave two.
    window.addAndMakeVisible (*owned);
    owned->setBounds (60, 30, 42, 42);
    owned->mouseDoubleClick (mouseEvent (*owned, { 20, 20 }, juce::ModifierKeys(), 2));
    ASSERT_NE (owned->getValueEntry(), nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 4);
    owned.reset();
    pumpMessages();
    EXPECT_EQ (window.getNumChildComponents(), 2);
}

TEST (ValueEntry, NoParentNoEntry)
{
    ValueEntrySlider slider;
    slider.setBounds (0, 0, 40, 40);
    // The field is placed in the slider's parent, so with no parent there is nowhere for it and
    // none opens.
    slider.mouseDoubleClick (mouseEvent (slider, { 20, 20 }, juce::ModifierKeys(), 2));
    EXPECT_EQ (slider.getValueEntry(), nullptr);
}

TEST (ValueEntry, TypedValuesReachTheParameterFiniteAndInRange)
{
    LXStripProcessor processor;
    juce::Component window;
    window.setSize (200, 100);
    ValueEntrySlider slider;
    window.addAndMakeVisible (slider);
    slider.setBounds (20, 30, 42, 42);
    // The attachment carries typed values to the "compThr" parameter, which limits them to its
    // range: 1e400 reads 1400 and stops at 20, and -1k stops at -10.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, "compThr", slider);
    auto* threshold = processor.parameters.getRawParameterValue ("compThr");

    const std::pair<const char*, float> cases[] = {
        { "1e400", 20.0f }, { "nan", 0.0f }, { "inf", 0.0f }, { "-1k", -10.0f }, { "nank", -10.0f }, { "12,5", 12.5f },
    };
    // The cases run in order on one parameter, so "nank", which gives no value, keeps the -10 left
    // by "-1k".
    for (const auto& [text, value] : cases)
    {
        slider.mouseDoubleClick (mouseEvent (slider, { 20, 20 }, juce::ModifierKeys(), 2));
        ASSERT_NE (slider.getValueEntry(), nullptr);
        slider.getValueEntry()->setText (text, false);
        slider.getValueEntry()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages();
        EXPECT_TRUE (std::isfinite (threshold->load())) << text;
        EXPECT_NEAR (threshold->load(), value, 1.0e-4f) << '"' << text << '"';
    }
}
} // namespace
