/*
 * Paints a caption in one of two looks chosen by barStyle: plain text in its own colour and
 * height, or a dark heading bar whose light caption is sized from the bar and given a drop shadow.
 */
#include "DragLabel.h"

#include <algorithm>

namespace kivlx
{
float barCaptionHeight (float barHeight) noexcept
{
    // A 10 px bar gives 7.8; a 20 px bar would give 15.6 and is held at 10.
    return std::min (0.78f * barHeight, 10.0f);
}

DragLabel::DragLabel (const juce::String& initialText, bool drawAsBar)
    : text (initialText), barStyle (drawAsBar)
{
    setInterceptsMouseClicks (false, false);
}

void DragLabel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    if (! barStyle)
    {
        g.setFont (juce::Font (fontHeight, juce::Font::bold));
        g.setColour (textColour);
        g.drawText (text, area, juce::Justification::centred, true);
        return;
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 66));
    g.fillRoundedRectangle (area, 2.0f);
    g.setFont (juce::Font (barCaptionHeight (area.getHeight()), juce::Font::bold));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    // The shadow goes first, 1 px lower, so the light text drawn next sits on top of it.
    g.drawText (text, area.translated (0.0f, 1.0f), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xffeef3f5));
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace kivlx
