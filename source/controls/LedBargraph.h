#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace razeve
{
// The output level meter: a vertical LED bar on a -100..+10 dB scale with a
// peak-hold line, a glow and an optional glass cover. The owner writes levelDb;
// the meter's own 33 ms timer runs the ballistics and repaints when what it
// shows moved.
class LedBargraph : public juce::Component, public juce::Timer
{
public:
    LedBargraph();
    ~LedBargraph() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    bool glass = false;
    float levelDb = -100.0f;
    float displayDb = -100.0f;
    float peakDb = -100.0f;
    int holdTicks = 0;

private:
    // Where the bar's top and the peak line (-1: not drawn) are, on the scale
    // from 0 to 1: everything of the meter that moves.
    std::pair<float, float> shownPositions() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedBargraph)
};
} // namespace razeve
