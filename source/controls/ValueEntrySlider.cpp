/*
 * Drives a juce::Slider that also takes a typed value and an Alt-click toggle. A double-click
 * makes showValueEntry place a TextEditor on the parent over the slider and a mouse listener on
 * the top-level component. Return, a focus loss or a click outside commit through
 * finishValueEntry, while Escape discards. Typed values and Alt-clicks both go through
 * setValueAsGesture, so onValueGesture brackets them. With invertDrag set, press, drag and release
 * positions are mirrored vertically and wheel deltas negated before the base slider sees them.
 */
#include "ValueEntrySlider.h"

#include "ValueEntryRules.h"

namespace kivlx
{
ValueEntrySlider::~ValueEntrySlider()
{
    if (entryEditor != nullptr)
        entryEditor->onFocusLost = nullptr; // its destruction must apply nothing
    // The listener comes off the top-level component before the slider goes, so that component
    // keeps no pointer to a freed listener.
    removeDismissListener();
    entryEditor.reset();
}

juce::MouseEvent ValueEntrySlider::withDragDirection (const juce::MouseEvent& e) const
{
    if (! invertDrag)
        return e;
    // Mirrors y about the slider's height: on a 100 px slider a press at y = 10 reaches the base
    // slider as y = 90, so an upward drag acts as a downward one would.
    return e.withNewPosition (juce::Point<float> (e.position.x, (float) getHeight() - e.position.y));
}

void ValueEntrySlider::mouseDown (const juce::MouseEvent& e)
{
    if (altToggleEnabled && e.mods.isAltDown())
    {
        // The new toggle state and remembered value are stored before the value changes, so
        // anything reacting to the change already sees them.
        const auto step = altToggleClick (altToggled, valueBeforeToggle, getValue(), altToggleValue);
        altToggled = step.toggled;
        valueBeforeToggle = step.valueBeforeToggle;
        setValueAsGesture (step.value);
        return; // an Alt-click never starts a drag
    }
    // Any other press ends the toggle, so the next Alt-click goes to altToggleValue again instead
    // of back to an older value.
    altToggled = false;
    juce::Slider::mouseDown (withDragDirection (e));
}

void ValueEntrySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (withDragDirection (e));
}

void ValueEntrySlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (withDragDirection (e));
}

void ValueEntrySlider::mouseDoubleClick (const juce::MouseEvent&)
{
    showValueEntry();
}

void ValueEntrySlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto details = wheel;
    // Both axes are negated so the wheel moves the value the same way as the mirrored drag.
    if (invertDrag)
    {
        details.deltaX = -details.deltaX;
        details.deltaY = -details.deltaY;
    }
    juce::Slider::mouseWheelMove (e, details);
}

void ValueEntrySlider::showValueEntry()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // A second double-click before the first entry closed: the old entry and
    // its listener go first.
    finishValueEntry (true);

    entryEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *entryEditor;
    editor.setText (juce::String (getValue(), 2), false);
    editor.setJustification (juce::Justification::centred);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0f1216));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffe2882a));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffe2882a));
    // The field is placed from the slider's bounds in the parent and takes the slider's transform,
    // so it sits where the slider is drawn.
    editor.setBounds (valueEntryBounds (getBounds(), parent->getWidth()));
    editor.setTransform (getTransform());

    // The editor is owned by the slider, so these callbacks never run after the slider is gone.
    editor.onReturnKey = [this] { finishValueEntry (true); };
    editor.onEscapeKey = [this] { finishValueEntry (false); };
    editor.onFocusLost = [this] { finishValueEntry (true); };

    parent->addAndMakeVisible (editor);
    editor.selectAll();
    if (editor.isShowing()) // only a component on screen can take the focus
        editor.grabKeyboardFocus();

    // Listening on the top-level component with its children included lets a press anywhere in the
    // window reach DismissListener; the SafePointer lets removal be skipped if that component has
    // already been deleted.
    dismissTarget = getTopLevelComponent();
    dismissListener = std::make_unique<DismissListener> (*this);
    dismissTarget->addMouseListener (dismissListener.get(), true);
}

void ValueEntrySlider::finishValueEntry (bool commit)
{
    if (entryEditor == nullptr)
        return;

    removeDismissListener();
    // The text is read first because the editor is destroyed before the value is parsed and set.
    const auto text = entryEditor->getText();
    entryEditor->onFocusLost = nullptr;
    entryEditor.reset();

    if (! commit)
        return;
    // The slider limits the value to its range; a text with no usable value keeps it.
    if (const auto value = parseTypedValue (text))
        setValueAsGesture (*value);
}

void ValueEntrySlider::setValueAsGesture (double value)
{
    // Both calls surround a synchronous setValue, so every listener callback of the change falls
    // inside one gesture.
    if (onValueGesture)
        onValueGesture (true);
    setValue (value, juce::sendNotificationSync);
    if (onValueGesture)
        onValueGesture (false);
}

void ValueEntrySlider::removeDismissListener()
{
    if (dismissListener == nullptr)
        return;
    if (dismissTarget != nullptr)
        dismissTarget->removeMouseListener (dismissListener.get());
    dismissListener.reset();
    dismissTarget = nullptr;
}

void ValueEntrySlider::DismissListener::mouseDown (const juce::MouseEvent& e)
{
    auto* entry = slider->entryEditor.get();
    if (entry == nullptr)
        return;
    // A press on the field or on anything inside it leaves the entry open.
    if (e.eventComponent == entry || entry->isParentOf (e.eventComponent))
        return;
    slider->finishValueEntry (true); // destroys this listener
}
} // namespace kivlx
