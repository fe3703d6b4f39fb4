#pragma once

#include "ShadowCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kivlx
{
// The strip's knobs (tick ring, scale arc broken at the marks, knurled skirt,
// coloured cap with a pointer) and its cream key buttons with a lamp.
// A knob's cap colour is its slider's rotarySliderFillColourId; its marks come
// from the slider's "scaleN" property. A button's lamp colour is its
// TextButton::buttonOnColourId.
class LxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;

private:
    ShadowCache skirtShadows;
};
} // namespace kivlx
