/*
 * Records undo steps as pairs of whole-settings snapshots, taken through the capture callback
 * before and after a gesture or a perform() call. A step whose snapshots match is dropped, and any
 * new step clears the redo stack. Undo and redo move the last step between the two deques and hand
 * both snapshots to restore. The applying flag keeps the gestures raised by these changes from
 * being recorded as steps of their own.
 */
#include "EditHistory.h"

namespace
{
bool sameTree (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Two invalid trees count as equal, so an absent inactive setting matches another absent one.
    return a.isValid() == b.isValid() && (! a.isValid() || a.isEquivalentTo (b));
}
} // namespace

bool EditHistory::Snapshot::isSameAs (const Snapshot& other) const
{
    return hasSameABAs (other) && sameTree (active, other.active);
}

bool EditHistory::Snapshot::hasSameABAs (const Snapshot& other) const
{
    return bIsActive == other.bIsActive && sameTree (inactive, other.inactive);
}

EditHistory::EditHistory (juce::AudioProcessor& p, const juce::AudioProcessorParameter* ignored, Capture c, Restore r)
    : processor (p), ignoredParameter (ignored), capture (std::move (c)), restore (std::move (r))
{
    for (auto* parameter : processor.getParameters())
        if (parameter != ignoredParameter)
            parameter->addListener (this);
}

EditHistory::~EditHistory()
{
    for (auto* parameter : processor.getParameters())
        if (parameter != ignoredParameter)
            parameter->removeListener (this);
}

void EditHistory::perform (const juce::String& name, const std::function<void()>& change)
{
    auto before = capture();
    {
        const juce::ScopedValueSetter<bool> changing (applying, true);
        change();
    }
    record (name, std::move (before));
}

void EditHistory::record (const juce::String& name, Snapshot before)
{
    auto after = capture();
    if (after.isSameAs (before))
        return;
    redoSteps.clear();
    undoSteps.push_back ({ name, std::move (before), std::move (after) });
    // Past maxSteps the oldest step goes: the 101st step removes the first.
    if (undoSteps.size() > maxSteps)
        undoSteps.pop_front();
}

void EditHistory::undo()
{
    if (canUndo())
        moveStep (undoSteps, redoSteps, Direction::back);
}

void EditHistory::redo()
{
    if (canRedo())
        moveStep (redoSteps, undoSteps, Direction::forth);
}

void EditHistory::moveStep (std::deque<Step>& from, std::deque<Step>& to, Direction direction)
{
    auto step = std::move (from.back());
    from.pop_back();
    {
        const juce::ScopedValueSetter<bool> changing (applying, true);
        if (direction == Direction::back)
            restore (step.before, step.after);
        else
            restore (step.after, step.before);
    }
    to.push_back (std::move (step));
}

// Gestures come from the editor's controls on the message thread. One that
// starts while another is under way belongs to it.
void EditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (applying)
        return;
    if (gestureIsStarting)
    {
        // Only the outermost start takes the snapshot and name; a nested start only counts. With
        // two overlapping drags, the step runs from the first start to the last end and carries
        // the first control's name.
        if (openGestures++ == 0)
        {
            gestureStart = capture();
            gestureName = processor.getParameters()[parameterIndex]->getName (64);
        }
        return;
    }
    // An end without a matching start is ignored, so the count never goes below zero.
    if (openGestures == 0 || --openGestures > 0 || ! gestureStart)
        return;
    record (gestureName, std::move (*gestureStart));
    gestureStart.reset();
}
