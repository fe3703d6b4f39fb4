#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <optional>

// Undo and redo of the user's own changes to the settings. A step is one
// gesture on a control (a drag, a typed value, a switch), as the editor's
// controls mark them on the parameters, or one change made through perform()
// (a preset, an A/B switch or copy, a paste). Changes without a gesture, such
// as the host's automation, are not recorded, so undo here never fights the
// host's own. Holds up to maxSteps steps. Message thread only.
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    // The settings as a whole, taken before and after each step. Undo puts
    // back what the step changed, from the one before it, and leaves the
    // rest (a value the host has changed since) as it is.
    struct Snapshot
    {
        juce::ValueTree active;   // the parameters' values (without the host's bypass)
        juce::ValueTree inactive; // the other A/B setting; invalid: a copy of the active one
        bool bIsActive = false;

        bool isSameAs (const Snapshot& other) const;
        // Whether the A/B side (the other setting, which one is active) is the same.
        bool hasSameABAs (const Snapshot& other) const;
    };
    using Capture = std::function<Snapshot()>;
    // Sets what differs between `from` and `to` to its value in `to`.
    using Restore = std::function<void (const Snapshot& to, const Snapshot& from)>;

    static constexpr size_t maxSteps = 100;

    // Listens to the gestures of every parameter but `ignored`.
    EditHistory (juce::AudioProcessor& processor, const juce::AudioProcessorParameter* ignored, Capture, Restore);
    ~EditHistory() override;

    // Runs `change` as one step named `name`; nothing is recorded when it
    // changed nothing.
    void perform (const juce::String& name, const std::function<void()>& change);

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }
    // What the next undo or redo would take back or do again ("Fader", "Preset Vocal").
    juce::String undoName() const { return canUndo() ? undoSteps.back().name : juce::String(); }
    juce::String redoName() const { return canRedo() ? redoSteps.back().name : juce::String(); }
    void undo();
    void redo();

private:
    struct Step
    {
        juce::String name;
        Snapshot before, after;
    };

    enum class Direction { back, forth };

    void record (const juce::String& name, Snapshot before);
    // Takes the last step of `from` back or forth and puts it on `to`.
    void moveStep (std::deque<Step>& from, std::deque<Step>& to, Direction direction);
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessor& processor;
    const juce::AudioProcessorParameter* ignoredParameter;
    Capture capture;
    Restore restore;
    std::deque<Step> undoSteps;
    std::deque<Step> redoSteps;
    // The gesture under way: the settings before it and the control's name.
    std::optional<Snapshot> gestureStart;
    juce::String gestureName;
    int openGestures = 0;
    bool applying = false; // a perform(), undo or redo is changing the settings

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};
