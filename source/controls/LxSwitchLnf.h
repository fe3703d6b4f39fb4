#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kivlx
{
// The round lamp of a small pull switch, centred in the button.
struct SwitchLampGeometry
{
    float diameter = 0;
    float centreX = 0, centreY = 0;
    juce::Rectangle<float> lamp; // bounding box of the lamp circle
    juce::Rectangle<float> glow; // square the glow of a lit lamp fills
};

SwitchLampGeometry switchLampGeometry (int width, int height) noexcept;

// The threshold pull switches: a single round lamp in the button's
// TextButton::buttonOnColourId, without text.
class LxSwitchLnf : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
} // namespace kivlx
