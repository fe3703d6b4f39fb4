// The strip's control map: every knob, switch, mode button, the fader, the
// meters and the captions, created in the order that is also their z-order.
// Positions are fallbacks: the layout store's rows decide where a control sits.
#include "LXEditor.h"

#include "controls/DesignSettings.h"
#include "core/ParameterIds.h"

namespace
{
namespace Ids = ParameterIds;
using Marks = std::vector<kivlx::KnobGroup::Mark>;

// Every knob group has this fixed size. addKnob builds a fallback rectangle of this size around
// the given centre, then re-centres the group on whatever rectangle the layout store returns, so a
// stored size never changes the group's size.
constexpr int knobGroupWidth = 88;
constexpr int knobGroupHeight = 84;
// Switches and mode buttons keep this size whatever size the stored rectangle has; addButton takes
// only its position.
constexpr int buttonWidth = 46;
constexpr int buttonHeight = 17;
constexpr int pullSwitchSize = 11;

// The rotary angles shared by most knobs, in radians clockwise from twelve o'clock.
constexpr float sevenOClock = 3.927f;
// The end lies past a full turn so that it stays above the start: the sweep is 8.6394 - 3.927 ≈
// 4.712 rad, three quarters of a turn, and the knob turns forwards.
constexpr float fiveOClockPastTurn = 8.6394f;

// Looks up the layout id in the design settings singleton, passing the caller's fallback rectangle
// along with it.
juce::Rectangle<int> storedBounds (const juce::String& layoutId, juce::Rectangle<int> fallback)
{
    return razeve::DesignSettings::getInstance().getBounds (layoutId, fallback);
}

// Value text for the fader and the knobs whose text setKnobTexts replaces, with two decimals:
// 3.14159 gives "3.14".
juce::String twoDecimals (double value)
{
    return juce::String (value, 2);
}
} // namespace

void LXEditor::addControls()
{
    addKnob (Ids::lineGain, "LINE", 0xff86885a, 42, 50, { { -10, "-10" }, { 0, "0" }, { 10, "+10" } }, 2.0944f, 7.3304f);
    addSwitch (Ids::phase, juce::String::fromUTF8 ("\xc3\xb8"), 26, 88, 0xffd2372a);
    addKnob (Ids::inGain, "MIC", 0xffd2372a, 42, 134, { { 20, "20" }, { 30, "30" }, { 40, "40" }, { 50, "50" }, { 70, "70" } }, 0.7854f, 5.4978f);
    addSwitch (Ids::inLine, "C/O", 102, 48, 0xffe8c93a);
    addSwitch (Ids::inPad, "-30", 102, 132, 0xffd2372a);

    // This knob's start angle is greater than its end angle, so addKnob inverts its drag; lpfHz is
    // the only other knob added that way.
    addKnob (Ids::compThr, "THR", 0xff8b8e8c, 40, 216, { { -10, "-10" }, { -4, "-4" }, { 2, "+2" }, { 8, "+8" }, { 14, "+14" }, { 20, "+20" } }, 5.498f, 0.785f);
    addKnob (Ids::compRatio, "RAT", 0xffe2882a, 118, 216, { { 1, "1" }, { 2, "2" }, { 3, "3" }, { 5, "5" }, { 20, "lim" } }, sevenOClock, fiveOClockPastTurn);
    addKnob (Ids::compRel, "REL", 0xff8b8e8c, 40, 286, { { 30, "0.03" }, { 300, "0.3" }, { 3000, "3s" } }, sevenOClock, fiveOClockPastTurn);
    addKnob (Ids::compMkp, "GAIN", 0xffd2372a, 118, 286, { { 0, "0" }, { 6, "6" }, { 12, "12" }, { 18, "18" }, { 24, "24" }, { 30, "30" } }, 0.785f, 5.498f);
    // The state of this switch is also read through compOnValue by updateLamps, which keeps the
    // compressor lamp at zero while it is off.
    addSwitch (Ids::compOn, "L/C", 8, 324, 0xff3fb84a);
    addSwitch (Ids::compFast, "FAST", 56, 324, 0xffe8c93a);
    addSwitch (Ids::compAuto, "AUTO", 104, 324, 0xffe8c93a);
    // While this pull switch is on, setKnobTexts makes the compressor THR knob show its value
    // minus 20.
    addPullSwitch (Ids::compThrPull, 128, 283);

    addKnob (Ids::gateThr, "THR", 0xff8b8e8c, 40, 386, { { -25, "-25" }, { -17, "-17" }, { -10, "-10" }, { 0, "0" }, { 7, "+7" }, { 15, "+15" } }, 0.785f, 5.498f);
    addKnob (Ids::gateRange, "RGE", 0xffd2372a, 118, 386, { { 0, "0" }, { 10, "10" }, { 20, "20" }, { 30, "30" }, { 40, "40" }, { 50, "50" } }, sevenOClock, fiveOClockPastTurn);
    addKnob (Ids::gateRel, "REL", 0xff8b8e8c, 40, 456, { { 30, "0.03" }, { 300, "0.3" }, { 3000, "3s" } }, sevenOClock, fiveOClockPastTurn);
    addKnob (Ids::gateHyst, "HYST", 0xff313336, 118, 456, { { 0, "0" }, { 5, "5" }, { 10, "10" }, { 15, "15" }, { 20, "20" }, { 25, "25" } }, 0.785f, 5.498f);
    // The text given here lasts only until updateModeButtons, which the constructor calls right
    // after addControls, names the current gate choice OFF, EXP or GATE. Each click steps through
    // the three choices and wraps from the last back to the first.
    gateModeButton = addModeButton ("GATE", "lx_gateGateB", 8, 494);
    gateModeButton->onClick = [this] { stepChoice (Ids::gateMode, 3); };
    addSwitch (Ids::eqPreDyn, "PREQ", 57, 152, 0xff1f8fa8);
    addSwitch (Ids::gateFast, "FAST", 8, 514, 0xffe8c93a);
    addSwitch (Ids::gateInv, "INV", 56, 514, 0xffe8c93a);
    addSwitch (Ids::gateKey, "KEY", 104, 514, 0xffe8c93a);
    // While on, the gate THR knob shows its value minus 30 (see setKnobTexts).
    addPullSwitch (Ids::gateThrPull, 12, 271);

    addKnob (Ids::lpfHz, "LPF", 0xff86885a, 196, 58, { { 7500, "7.5" }, { 8000, "8" }, { 9000, "9" }, { 10000, "10" }, { 13000, "13" }, { 18000, "18" } }, 5.4978f, 0.7854f);
    addKnob (Ids::hpfHz, "HPF", 0xff86885a, 274, 58, { { 31.5f, "31.5" }, { 50, "50" }, { 80, "80" }, { 150, "150" }, { 240, "240" }, { 315, "315" } }, 0.5236f, 5.7596f);
    addSwitch (Ids::lpfOn, "IN", 178, 86, 0xffe8c93a);
    addSwitch (Ids::hpfOn, "IN", 256, 86, 0xffe8c93a);
    addSwitch (Ids::eqOn, "EQ", 220, 108, 0xff3fb84a);
    // addSwitch returns the button, so the tooltip can be set on the same expression.
    addSwitch (Ids::eqSidechain, "S/C", 184, 496, 0xff3fb84a)
        .setTooltip ("EQ into the dynamics sidechain (de-essing / frequency-conscious comp)");

    // Parameter ids are the prefix plus "Gain", "Freq", and either "Q" or "Shelf" and "HiQ". HF
    // and LF pass hasQ false and get the two switches; HMF and LMF get a Q knob.
    addEqBand ("hi", "HF", 152, false, 0xffe2882a, { { 1500, "1.5" }, { 3000, "3" }, { 4700, "4.7" }, { 7000, "7" }, { 11000, "11" }, { 17000, "17" } });
    addEqBand ("m2", "HMF", 224, true, 0xff1f8fa8, { { 800, "0.8" }, { 1400, "1.4" }, { 2300, "2.3" }, { 3600, "3.6" }, { 5600, "5.6" }, { 8700, "8.7" } });
    addEqBand ("m1", "LMF", 312, true, 0xff8b8e8c, { { 190, "190" }, { 360, "360" }, { 580, "580" }, { 870, "870" }, { 1400, "1k4" }, { 2000, "2k" } });
    addEqBand ("lo", "LF", 400, false, 0xff313336, { { 33, "33" }, { 63, "63" }, { 100, "100" }, { 150, "150" }, { 240, "240" }, { 370, "370" } });
    addKnob (Ids::outTrim, "TRIM", 0xff8b8e8c, 391, 52, { { -20, "-20" }, { 0, "0" }, { 20, "+20" } }, sevenOClock, fiveOClockPastTurn);

    addFaderWithScale();

    // A DragBox wraps each lamp and is what gets placed. The lamp's maxValue sets the top of its
    // range: 20 for the compressor, 40 for the gate. updateLamps feeds both on every timer tick.
    placeMeterBox (compLampBox, "lx_lcMeter3", { 6, 462, 144, 22 });
    compLamp.colour = juce::Colour (0xffe23a2e);
    compLamp.maxValue = 20.0f;
    compLamp.label = "L/C";
    placeMeterBox (gateLampBox, "lx_expMeter3", { 6, 488, 144, 22 });
    gateLamp.colour = juce::Colour (0xff2fd24a);
    gateLamp.maxValue = 40.0f;
    gateLamp.label = "EXP";

    // A two-choice mode button: each click flips linkMode between 0 and 1. updateModeButtons
    // replaces the text with DUAL or STEREO.
    linkModeButton = addModeButton ("DUAL", "lx_linkMode", 56, 514);
    linkModeButton->setTooltip (juce::String::fromUTF8 (
        "Stereo mode: DUAL = independent L/R dynamics \xc2\xb7 STEREO = comp + gate linked (console link bus, image locked)"));
    linkModeButton->onClick = [this] { stepChoice (Ids::linkMode, 2); };

    addCaption ("INPUT", "lx_capInput", { 24, 10, 110, 14 });
    addCaption ("DYNAMICS", "lx_capDyn", { 14, 176, 130, 14 });
    addCaption ("FILTER", "lx_capFilt", { 180, 10, 110, 14 });
    addCaption ("EQUALISER", "lx_capEq", { 170, 100, 130, 14 });
    addCaption ("OUTPUT", "lx_capOut", { 336, 10, 110, 14 });

    // Must come last among the knob steps, because it finds knobs by searching knobGroups, which
    // must already hold every group.
    setKnobTexts();
}

// A knob group is always 88 x 84; a stored rectangle of any size gives only its centre.
kivlx::KnobGroup& LXEditor::addKnob (const juce::String& parameterId, const juce::String& caption, juce::uint32 colour, int centreX,
                                     int centreY, Marks marks, float rotaryStart, float rotaryEnd)
{
    auto* group = knobGroups.add (std::make_unique<kivlx::KnobGroup> (processor.parameters, parameterId, caption, juce::Colour (colour),
                                                                       std::move (marks), rotaryStart, rotaryEnd, lxLook, this));
    // A stored rectangle {0, 0, 100, 100} has its centre at (50, 50), so the group lands at {6, 8,
    // 88, 84}. With nothing stored, the fallback built around the given centre comes back
    // unchanged.
    const auto place = storedBounds (group->layoutId, { centreX - knobGroupWidth / 2, centreY - knobGroupHeight / 2, knobGroupWidth, knobGroupHeight });
    group->setBounds (place.getX() + place.getWidth() / 2 - knobGroupWidth / 2, place.getY() + place.getHeight() / 2 - knobGroupHeight / 2,
                      knobGroupWidth, knobGroupHeight);
    group->setComponentID (group->layoutId);
    addAndMakeVisible (group);
    // The two knobs that turn backwards are dragged the other way too.
    if (rotaryStart > rotaryEnd)
        group->slider.invertDrag = true;
    return *group;
}

// A button at the stored position for its layout id, at its own fixed size.
kivlx::LxButton& LXEditor::addButton (const juce::String& layoutId, juce::LookAndFeel& look, juce::Rectangle<int> fallback)
{
    auto* button = buttons.add (std::make_unique<kivlx::LxButton>());
    // The destructor resets the look and feel of every button in buttons to null.
    button->setLookAndFeel (&look);
    button->setComponentID (layoutId);
    // The stored position is kept but the fallback's size is forced: a stored {300, 40, 80, 30}
    // with a 46 x 17 fallback becomes {300, 40, 46, 17}.
    button->setBounds (storedBounds (layoutId, fallback).withSize (fallback.getWidth(), fallback.getHeight()));
    addAndMakeVisible (button);
    return *button;
}

kivlx::LxButton& LXEditor::addSwitch (const juce::String& parameterId, const juce::String& text, int x, int y, juce::uint32 onColour)
{
    // The layout id is "lx_" followed by the parameter id; setKnobTexts relies on the same scheme
    // for knobs.
    auto& button = addButton ("lx_" + parameterId, lxLook, { x, y, buttonWidth, buttonHeight });
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff272d33));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xa6ffffff));
    // The attachment keeps the toggle state and the parameter in step in both directions.
    // buttonAttachments is declared after buttons, so each attachment is destroyed before the
    // button it watches.
    buttonAttachments.add (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, parameterId, button));
    return button;
}

void LXEditor::addPullSwitch (const juce::String& parameterId, int x, int y)
{
    // A small square with no text that uses the switch look and turns red when on.
    auto& button = addButton ("lx_" + parameterId, switchLook, { x, y, pullSwitchSize, pullSwitchSize });
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd2372a));
    buttonAttachments.add (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, parameterId, button));
}

// A mode button shows its parameter's choice; a click steps the choice (see
// stepChoice) instead of toggling the button.
kivlx::LxButton* LXEditor::addModeButton (const juce::String& text, const juce::String& layoutId, int x, int y)
{
    auto& button = addButton (layoutId, lxLook, { x, y, buttonWidth, buttonHeight });
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe8c93a));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff272d33));
    // The toggle state mirrors the parameter instead: updateModeButtons sets it on whenever the
    // choice is not 0, without sending a notification.
    button.setClickingTogglesState (false);
    return &button;
}

void LXEditor::addEqBand (const juce::String& prefix, const juce::String& caption, int y, bool hasQ, juce::uint32 colour, Marks frequencyMarks)
{
    // The gain knob carries only two marks, "-" at -18 and "+" at 18.
    addKnob (prefix + "Gain", caption, colour, 216, y, { { -18, "-" }, { 18, "+" } }, sevenOClock, fiveOClockPastTurn);
    addKnob (prefix + "Freq", "Hz", colour, 304, y, std::move (frequencyMarks), 0.7854f, 5.4978f);
    if (hasQ)
    {
        addKnob (prefix + "Q", "Q", colour, 260, y, {}, sevenOClock, fiveOClockPastTurn);
        return;
    }
    // The two band switches share x 246 and stack around the band's row, one 9 px above and one 7
    // px below its y.
    addSwitch (prefix + "Shelf", "SHF", 246, y - 9, 0xffe8c93a);
    addSwitch (prefix + "HiQ", "HI-Q", 246, y + 7, 0xffe8c93a);
}

void LXEditor::addCaption (const juce::String& text, const juce::String& layoutId, juce::Rectangle<int> fallback)
{
    auto* caption = captions.add (std::make_unique<kivlx::DragLabel> (text, true));
    caption->setComponentID (layoutId);
    caption->setBounds (storedBounds (layoutId, fallback));
    addAndMakeVisible (caption);
}

void LXEditor::placeMeterBox (kivlx::DragBox& box, const juce::String& layoutId, juce::Rectangle<int> fallback)
{
    box.setComponentID (layoutId);
    // Unlike knobs and buttons, a meter box takes the whole stored rectangle, size included.
    box.setBounds (storedBounds (layoutId, fallback));
    addAndMakeVisible (box);
}

// The fader, the dB scale beside it and the output meter, then the fader and
// scale trimmed to the meter's height so that their marks line up with it.
void LXEditor::addFaderWithScale()
{
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    fader.setLookAndFeel (&consoleLook);
    fader.setComponentID ("lx_fader");
    fader.setBounds (storedBounds ("lx_fader", { 353, 132, 75, 458 }));
    addAndMakeVisible (fader);
    faderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, Ids::fader, fader);
    // Each drag of the fader is reported to the host as one begin/end change gesture on the fader
    // parameter.
    fader.onValueGesture = [parameter = processor.parameters.getParameter (Ids::fader)] (bool starting) {
        starting ? parameter->beginChangeGesture() : parameter->endChangeGesture();
    };
    fader.textFromValueFunction = twoDecimals;
    fader.setPopupDisplayEnabled (true, true, this, 2000);
    fader.getProperties().set ("capWidthMult", 0.682);
    fader.getProperties().set ("insetCapTravel", true);

    // The scale draws its marks from the fader parameter's range and keeps a pointer to the fader.
    faderScale.range = processor.parameters.getParameterRange (Ids::fader);
    faderScale.fader = &fader;
    faderScale.setComponentID ("lx_faderScale4");
    faderScale.setBounds (storedBounds ("lx_faderScale4", { 344, 132, 32, 458 }));
    addAndMakeVisible (faderScale);

    placeMeterBox (outMeterBox, "lx_outMeter", { 432, 132, 30, 458 });
    outMeter.glass = true;

    // With the fallbacks, the fader's top is 132 and the meter's bottom is 132 + 458 = 590, so
    // span = 458.
    const int faderTop = fader.getY();
    const int span = outMeterBox.getBottom() - faderTop;
    // Rounded 7 % of the span: 458 × 0.07 + 0.5 = 32.56, giving an inset of 32.
    const int inset = static_cast<int> (span * 0.07 + 0.5);
    // Both fader and scale shrink by the inset at each end: with the fallbacks they become y 164,
    // height 394, so their marks line up inside the meter's span.
    fader.setBounds (fader.getX(), faderTop + inset, fader.getWidth(), span - 2 * inset);
    faderScale.setBounds (faderScale.getX(), faderTop + inset, faderScale.getWidth(), span - 2 * inset);
}

// Threshold knobs show the pulled threshold while their pull switch is on;
// the compressor's release shows "AUTO" over its automatic range.
void LXEditor::setKnobTexts()
{
    // Finds a knob's slider by matching its group's layout id against "lx_" plus the parameter id.
    // If none matches, it asserts and returns the fader so that the reference stays valid.
    const auto knob = [this] (const char* parameterId) -> juce::Slider& {
        for (auto* group : knobGroups)
            if (group->layoutId == juce::String ("lx_") + parameterId)
                return group->slider;
        jassertfalse;
        return fader;
    };
    const auto pulledText = [] (const std::atomic<float>* pull, double pullDb) {
        // The pull parameter is read each time text is made, so the text follows the switch: with
        // the pull on, a compressor THR value of 10 shows "-10.00".
        return [pull, pullDb] (double value) { return twoDecimals (pull->load() > 0.5f ? value - pullDb : value); };
    };
    knob (Ids::compThr).textFromValueFunction = pulledText (processor.parameters.getRawParameterValue (Ids::compThrPull), 20.0);
    knob (Ids::gateThr).textFromValueFunction = pulledText (processor.parameters.getRawParameterValue (Ids::gateThrPull), 30.0);
    // A value of 2900 or more shows "AUTO": 3000 gives "AUTO" and 300 gives "300.00".
    knob (Ids::compRel).textFromValueFunction = [] (double value) { return value >= 2900.0 ? juce::String ("AUTO") : twoDecimals (value); };
}

// Steps a choice parameter to its next choice inside one change gesture, so
// that a host records the click as one automation event.
void LXEditor::stepChoice (const juce::String& parameterId, int numChoices)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    // The raw value holds the choice index, rounded to the nearest integer. The next index wraps
    // and is divided by numChoices - 1 to give the normalised value. With three choices, index 1
    // gives 2/2 = 1.0 and index 2 gives 0/2 = 0. With two choices, index 0 gives 1.0.
    const int current = static_cast<int> (processor.parameters.getRawParameterValue (parameterId)->load() + 0.5f);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (static_cast<float> ((current + 1) % numChoices) / static_cast<float> (numChoices - 1));
    parameter->endChangeGesture();
}
