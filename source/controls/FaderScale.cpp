/*
 * Draws the dB marks beside a fader, each as a tick at the right edge and a number to its left.
 * With a fader set, a mark's height is where that fader's cap centre sits at the mark's value;
 * without one it comes from the scale's own range and height.
 */
#include "FaderScale.h"

#include "ConsoleFaderGeometry.h"

namespace kivlx
{
const std::array<FaderScaleMark, 9> faderScaleMarks { {
    { 10.0f, "10" }, { 5.0f, "5" }, { 0.0f, "0" }, { -5.0f, "5" }, { -10.0f, "10" },
    { -20.0f, "20" }, { -30.0f, "30" }, { -40.0f, "40" }, { -60.0f, "\xe2\x88\x9e" },
} };

float faderScaleMarkY (float faderY, float faderHeight, double proportion, float scaleY) noexcept
{
    const auto cap = razeve::faderCapLength (faderHeight);
    // Proportion 1 puts the mark half a cap below the fader's top and proportion 0 half a cap
    // above its bottom; subtracting scaleY turns this into the scale's coordinates.
    return faderY + cap / 2.0f + (faderHeight - cap) * (1.0f - (float) proportion) - scaleY;
}

float faderScaleMarkY (float scaleHeight, double proportion) noexcept
{
    return (1.0f - (float) juce::jlimit (0.0, 1.0, proportion)) * scaleHeight;
}

float FaderScale::markY (float db) const
{
    if (fader != nullptr)
        return faderScaleMarkY ((float) fader->getY(), (float) fader->getHeight(),
                                fader->valueToProportionOfLength (db), (float) getY());
    // With the default -60..10 range and a 140 px scale, 0 dB is 60/70 of the way up and lands at
    // y 20.
    return faderScaleMarkY ((float) getHeight(), range.convertTo0to1 (db));
}

void FaderScale::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Font markFont (9.5f, juce::Font::bold);
    g.setFont (markFont);

    for (const auto& mark : faderScaleMarks)
    {
        const auto m = markY (mark.db);
        const auto isZero = mark.db > -0.5f && mark.db < 0.5f;

        const auto thickness = isZero ? 1.8f : 1.4f;
        // Tick and text are clamped into the component so the top and bottom marks are not cut
        // off.
        const auto centre = juce::jlimit (0.5f, std::max (h - 0.5f, 0.5f), m);
        g.setColour (juce::Colour (isZero ? 0xffe6ebef : 0xffb6bbc0));
        g.fillRect (w - 5.0f, centre - thickness / 2.0f, 5.0f, thickness);

        const auto textY = (int) juce::jlimit (0.0f, std::max (h - 14.0f, 0.0f), m - 7.0f);
        const auto isInfinity = mark.db <= -60.0f;
        g.setColour (juce::Colour (mark.db > 0.0f ? 0xfff0e2bd : 0xffeef2f6));
        // The lowest mark gets a larger font, and the mark font is set back after it.
        if (isInfinity)
            g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (juce::String::fromUTF8 (mark.text), juce::Rectangle<int> (0, textY, getWidth() - 7, 14),
                    juce::Justification::centredRight, false);
        if (isInfinity)
            g.setFont (markFont);
    }
}
} // namespace kivlx
