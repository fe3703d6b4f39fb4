#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kivlx
{
// A row of round lamps for a gain-reduction reading, with a short caption on
// the left and a scale underneath. The owner writes the fields; setValue
// repaints only on a change the lamps can show.
class LampMeter : public juce::Component
{
public:
    LampMeter() = default;

    void paint (juce::Graphics& g) override;

    // Takes the magnitude of x (below 0.5 as 0) and repaints when it changed.
    void setValue (float x);

    float value = 0.0f;
    float maxValue = 20.0f;
    juce::Colour colour { 0xffe23a2e };
    int numLamps = 10;
    juce::String label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LampMeter)
};
} // namespace kivlx
