// Undo and redo of what the user does with the editor's own controls: a drag,
// a typed value, an Alt-click, a switch and a mode button are one step each;
// the keys and the menu's items reach the history.
#include "EditorFixture.h"
#include "controls/ControlsTestSupport.h"

namespace
{
using controls_test::mouseEvent;

class EditorUndo : public EditorFixture
{
protected:
    // Reads the parameter's raw value, in the parameter's own range.
    float valueOf (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
    // Bound to the processor's history once the fixture base has made the processor.
    EditHistory& history = processor.editHistory();
};

TEST_F (EditorUndo, EachControlGestureIsOneStep)
{
    auto& fader = *control<kivlx::ValueEntrySlider> ("lx_fader");
    auto& threshold = control<kivlx::KnobGroup> ("lx_compThr")->slider;
    auto& ratio = control<kivlx::KnobGroup> ("lx_compRatio")->slider;
    const float x = static_cast<float> (fader.getWidth()) / 2.0f;

    // Each step gives the undo name it must leave, its parameter and the value that parameter
    // holds before the step.
    const struct { const char* name; const char* id; float before; std::function<void()> act; } steps[] = {
        { "Fader", "fader", 0.0f, [&] { // a drag with several values on the way
             // Three drag moves between the press and the release still make a single step.
             fader.mouseDown (mouseEvent (fader, { x, 300.0f }));
             for (const float y : { 250.0f, 200.0f, 150.0f })
                 fader.mouseDrag (mouseEvent (fader, { x, y }, juce::ModifierKeys::leftButtonModifier, 1, true));
             fader.mouseUp (mouseEvent (fader, { x, 150.0f }));
         } },
        { "Comp Thr", "compThr", 20.0f, [&] { // a typed value
             // The double-click opens the value entry, and Return commits the typed -5 as one
             // step.
             threshold.mouseDoubleClick (mouseEvent (threshold, { 20, 20 }, juce::ModifierKeys(), 2));
             threshold.getValueEntry()->setText ("-5", false);
             threshold.getValueEntry()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
         } },
        { "Comp Ratio", "compRatio", 8.0f, [&] { // an Alt-click back to the default
             // The ratio is set to 8 first; an Alt-click then takes it back to its default, and
             // only the click is recorded.
             ratio.setValue (8.0, juce::sendNotificationSync); // a value without a gesture: not a step
             ratio.mouseDown (mouseEvent (ratio, { 20, 20 }, juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
         } },
        { "Comp On", "compOn", 0.0f, [&] { control<juce::Button> ("lx_compOn")->triggerClick(); } },
        { "Gate Mode", "gateMode", 0.0f, [&] { control<juce::Button> ("lx_gateGateB")->triggerClick(); } },
    };
    std::vector<float> after;
    for (const auto& step : steps)
    {
        step.act();
        // Pumping messages lets any queued work finish before the history's undo name is read.
        controls_test::pumpMessages();
        EXPECT_EQ (history.undoName(), juce::String (step.name));
        after.push_back (valueOf (step.id));
        EXPECT_NE (after.back(), step.before) << step.name;
    }
    // Undoing in reverse order brings each parameter back to its value from before its step.
    for (auto step = std::rbegin (steps); step != std::rend (steps); ++step)
    {
        EXPECT_EQ (history.undoName(), juce::String (step->name));
        history.undo();
        EXPECT_FLOAT_EQ (valueOf (step->id), step->before) << step->name;
    }
    // Nothing is left to undo, so the setValue without a gesture added no step.
    EXPECT_FALSE (history.canUndo()) << history.undoName();
    // Redo runs forward and restores each value recorded after its step.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        history.redo();
        EXPECT_FLOAT_EQ (valueOf (steps[i].id), after[i]) << steps[i].name;
    }
}

TEST_F (EditorUndo, KeysAndMenuItemsReachTheHistory)
{
    const auto press = [this] (int key, juce::ModifierKeys mods) { return editor->keyPressed (juce::KeyPress (key, mods, 0)); };
    const auto ctrl = juce::ModifierKeys::commandModifier;
    // A synchronous toggle leaves one Comp On step to undo.
    control<juce::Button> ("lx_compOn")->setToggleState (true, juce::sendNotificationSync);

    // Command-Z undoes, Command-Shift-Z and Command-Y redo, and each reports the key as handled.
    EXPECT_TRUE (press ('Z', ctrl));
    EXPECT_EQ (valueOf ("compOn"), 0.0f);
    EXPECT_TRUE (press ('Z', ctrl | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (valueOf ("compOn"), 1.0f);
    EXPECT_TRUE (press ('Z', ctrl));
    EXPECT_TRUE (press ('Y', ctrl));
    EXPECT_EQ (valueOf ("compOn"), 1.0f);
    // A Z without modifiers is not taken, so other controls can have it.
    EXPECT_FALSE (press ('Z', {})) << "a plain Z is left to others";

    const auto menu = editor->buildMenu();
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (items.getItem().text.startsWith ("Undo") || items.getItem().text.startsWith ("Redo"))
            texts.add (items.getItem().text + (items.getItem().isEnabled ? "" : " (disabled)"));
    // The Undo item names the step it would undo; Redo has nothing to redo and is disabled.
    EXPECT_EQ (texts, juce::StringArray ({ "Undo Comp On", "Redo (disabled)" }));
}
} // namespace
