#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kivlx
{
// The slider behind every knob and the fader. A double-click opens a small
// field for typing a value ("k" for thousands); Alt-click toggles between
// altToggleValue (the parameter's default) and the value before; invertDrag
// mirrors vertical drags and the wheel for knobs that turn the other way.
class ValueEntrySlider : public juce::Slider
{
public:
    ValueEntrySlider() = default;
    ~ValueEntrySlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The open entry field, or null.
    juce::TextEditor* getValueEntry() const noexcept { return entryEditor.get(); }

    // The listener on the top-level component that closes the open entry on a
    // click outside it, or null when no entry is open.
    juce::MouseListener* getDismissListener() const noexcept { return dismissListener.get(); }

    // Called with true before and false after a value that is set at once (a
    // typed value, an Alt-click), so that its parameter marks it as one whole
    // gesture, as a drag is marked.
    std::function<void (bool starting)> onValueGesture;

    bool invertDrag = false;
    bool altToggleEnabled = false;
    bool altToggled = false;
    double altToggleValue = 0.0;
    double valueBeforeToggle = 0.0;

private:
    // Closes the entry when a click lands anywhere outside it.
    class DismissListener : public juce::MouseListener
    {
    public:
        explicit DismissListener (ValueEntrySlider& s) : slider (&s) {}
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        ValueEntrySlider* slider;
    };

    juce::MouseEvent withDragDirection (const juce::MouseEvent& e) const;
    void setValueAsGesture (double value);
    void showValueEntry();
    void finishValueEntry (bool commit);
    void removeDismissListener();

    std::unique_ptr<juce::TextEditor> entryEditor;
    std::unique_ptr<DismissListener> dismissListener;
    juce::Component::SafePointer<juce::Component> dismissTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntrySlider)
};
} // namespace kivlx
