#pragma once

#include "ShadowCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace razeve
{
// The console fader: a dark slot with level ticks and a cream cap with grip
// lines. The slider's component properties "capWidthMult" (double, default 1)
// and "insetCapTravel" (bool, default false) set the cap's width and whether it
// travels inside the slot. Sliders that are not vertical get the stock look.
class ConsoleLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

private:
    kivlx::ShadowCache capShadows;
};
} // namespace razeve
