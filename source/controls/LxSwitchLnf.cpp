/*
 * Computes a round lamp centred in the button and draws it either lit, with a glow, a radial light
 * and a highlight, or dark, tinted on hover. A thin outline and a pressed overlay come on top in
 * both states.
 */
#include "LxSwitchLnf.h"

#include <algorithm>

namespace kivlx
{
SwitchLampGeometry switchLampGeometry (int width, int height) noexcept
{
    SwitchLampGeometry s;
    // One pixel less than the shorter side keeps the outline inside the button. A 20 × 14 button
    // gives 13, and a side of 1 px or less gives 0 or less, which skips drawing.
    s.diameter = (float) std::min (width, height) - 1.0f;
    s.centreX = (float) width / 2.0f;
    s.centreY = (float) height / 2.0f;
    const auto d = s.diameter;
    s.lamp = { s.centreX - d / 2.0f, s.centreY - d / 2.0f, d, d };
    // The glow square extends 0.85 diameters beyond the lamp on every side: 0.85 + 1 + 0.85 = 2.7
    // diameters wide.
    s.glow = { s.lamp.getX() - 0.85f * d, s.lamp.getY() - 0.85f * d, 2.7f * d, 2.7f * d };
    return s;
}

void LxSwitchLnf::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool isHighlighted, bool isDown)
{
    const auto s = switchLampGeometry (button.getWidth(), button.getHeight());
    if (s.diameter <= 0.0f)
        return;

    const auto c = button.findColour (juce::TextButton::buttonOnColourId);
    const auto d = s.diameter, cx = s.centreX, cy = s.centreY, x0 = s.lamp.getX(), y0 = s.lamp.getY();
    juce::Path lamp;
    lamp.addEllipse (s.lamp);

    if (button.getToggleState())
    {
        // Radial glow from the lamp centre, fading out at one diameter.
        g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 140), cx, cy,
                                                 c.withAlpha ((juce::uint8) 0), cx + d, cy, true));
        g.fillRect (s.glow);

        g.setColour (c.darker (0.25f));
        g.fillPath (lamp);

        // The light is radial from slightly above the centre, brightest near white, and fades to
        // transparent towards the bottom edge.
        juce::ColourGradient light (c.brighter (0.9f).interpolatedWith (juce::Colours::white, 0.45f), cx, cy - 0.12f * d,
                                    c.withAlpha ((juce::uint8) 0), cx, cy + 0.55f * d, true);
        light.addColour (0.5, c.brighter (0.15f));
        g.setGradientFill (light);
        g.fillPath (lamp);

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
        g.fillEllipse (x0 + 0.22f * d, y0 + 0.16f * d, 0.3f * d, 0.22f * d);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (c.darker (0.78f).withMultipliedSaturation (0.55f), cx, cy - 0.2f * d,
                                                 juce::Colour (0xff15181b), cx, cy + d / 2.0f, false));
        g.fillPath (lamp);
        // Hover only tints an unlit lamp; a lit lamp looks the same when hovered.
        if (isHighlighted)
        {
            g.setColour (c.withAlpha ((juce::uint8) 76));
            g.fillPath (lamp);
        }
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 18));
        g.fillEllipse (x0 + 0.24f * d, y0 + 0.16f * d, 0.28f * d, 0.2f * d);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.strokePath (lamp, juce::PathStrokeType (0.8f));
    // The pressed overlay is drawn after the outline, so it darkens the lamp in either state.
    if (isDown)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 46));
        g.fillPath (lamp);
    }
}
} // namespace kivlx
