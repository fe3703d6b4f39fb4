#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kivlx
{
// A caption: plain text, or white text on a dark bar for the section headings.
// It never takes mouse clicks.
class DragLabel : public juce::Component
{
public:
    DragLabel (const juce::String& initialText, bool drawAsBar);

    void paint (juce::Graphics& g) override;

    juce::String text;
    bool barStyle;
    juce::Colour textColour { 0xffeef3f5 }; // plain style only
    float fontHeight = 9.0f;                // plain style only

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragLabel)
};

// Font height of a heading bar h px high: 78 % of it, at most 10.
float barCaptionHeight (float barHeight) noexcept;
} // namespace kivlx
