/*
 * Draws the strip's rotary knobs and key buttons. A knob is painted in layers from the geometry of
 * rotaryKnobGeometry: tick ring, scale arc, knurled skirt with a cached drop shadow, then the cap
 * and its pointer. A key button gets its face and lamp from keyButtonGeometry; the lamp shows lit
 * or unlit after the toggle state. The text is fitted into the key area on one or two lines.
 */
#include "LxLookAndFeel.h"

#include "KeyButtonGeometry.h"
#include "KnobDrawing.h"

#include <algorithm>
#include <cmath>

namespace kivlx
{
namespace
{
using juce::Colour;
namespace Colours = juce::Colours;

Colour black (int alpha) { return Colours::black.withAlpha ((juce::uint8) alpha); }
Colour white (int alpha) { return Colours::white.withAlpha ((juce::uint8) alpha); }

// A point at a rotary angle (clockwise from twelve o'clock) and a distance from the centre.
juce::Point<float> onDial (float cx, float cy, float angle, float distance)
{
    // Subtracting a quarter turn makes angle 0 point straight up. With y growing downward, larger
    // angles then turn clockwise; angle 0 gives (cx, cy - distance).
    const auto a = angle - juce::MathConstants<float>::halfPi;
    return { cx + distance * std::cos (a), cy + distance * std::sin (a) };
}

// Used to lay a darker copy of a line just below it as a shadow.
juce::Line<float> shiftedDown (juce::Line<float> line, float dy)
{
    return { line.getStart().translated (0.0f, dy), line.getEnd().translated (0.0f, dy) };
}

juce::Path circle (float cx, float cy, float radius)
{
    juce::Path p;
    p.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

void strokeCircle (juce::Graphics& g, float cx, float cy, float radius, Colour colour, float thickness)
{
    g.setColour (colour);
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, thickness);
}

void drawTickRing (juce::Graphics& g, const RotaryKnobGeometry& k, float start, float end)
{
    for (int i = 0; i < ringTickCount; ++i)
    {
        // Each tick runs from 74 % of the ring radius to the ring. A dark copy 0.5 px lower is
        // drawn first, then the white tick over it.
        const auto a = ringTickAngle (start, end, i);
        const juce::Line<float> tick (onDial (k.centreX, k.centreY, a, 0.74f * k.ringRadius),
                                      onDial (k.centreX, k.centreY, a, k.ringRadius));
        g.setColour (black (71));
        g.drawLine (shiftedDown (tick, 0.5f), 2.3f);
        g.setColour (white (204));
        g.drawLine (tick, 2.1f);
    }
}

void drawScaleArc (juce::Graphics& g, const RotaryKnobGeometry& k, float start, float end, const juce::Slider& slider)
{
    // The mark angles come from the slider's "scaleN" property, and the arc is drawn piece by
    // piece as scaleArcSegments returns it.
    const auto marks = parseScaleAngles (slider.getProperties()["scaleN"].toString());
    // Butt caps end each piece exactly at its angles. The shadow stroke is wider so it shows
    // around the white arc.
    const juce::PathStrokeType shadowStroke (3.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType arcStroke (2.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (const auto& segment : scaleArcSegments (start, end, marks))
    {
        juce::Path arc;
        // addCentredArc measures angles clockwise from twelve o'clock, like the rotary angles, so
        // segment angles can be used directly.
        arc.addCentredArc (k.centreX, k.centreY, k.ringRadius, k.ringRadius, 0.0f, segment.from, segment.to, true);
        g.setColour (black (82));
        g.strokePath (arc, shadowStroke);
        g.setColour (white (184));
        g.strokePath (arc, arcStroke);
    }
}

void drawSkirt (juce::Graphics& g, const RotaryKnobGeometry& k, ShadowCache& shadows)
{
    const auto cx = k.centreX, cy = k.centreY, r = k.skirtRadius;
    const auto skirt = circle (cx, cy, r);

    // The blurred shadow is kept by the ShadowCache, so same-sized skirts drawn again are not
    // blurred again.
    shadows.draw (g, juce::DropShadow (black (97), 5, { 0, 2 }), skirt);

    juce::ColourGradient body (Colour (0xff3c4045), cx, cy - r, Colour (0xff0b0c0e), cx, cy + r, false);
    body.addColour (0.55, Colour (0xff181a1d));
    g.setGradientFill (body);
    g.fillPath (skirt);

    // Knurling: a dark ridge and, a little further round, its lit edge.
    for (int j = 0; j < knurlRidgeCount; ++j)
    {
        // Ridges are spread evenly round the full circle. Each lit edge sits half a ridge spacing
        // past its dark ridge.
        const auto a = juce::MathConstants<float>::twoPi * (float) j / (float) knurlRidgeCount;
        const auto lit = a + juce::MathConstants<float>::pi / (float) knurlRidgeCount;
        g.setColour (black (115));
        g.drawLine (cx + 0.8f * r * std::cos (a), cy + 0.8f * r * std::sin (a),
                    cx + 0.99f * r * std::cos (a), cy + 0.99f * r * std::sin (a), 1.1f);
        // The highlight strength varies from ridge to ridge through knurlHighlightAlpha.
        g.setColour (white (knurlHighlightAlpha (j)));
        g.drawLine (cx + 0.8f * r * std::cos (lit), cy + 0.8f * r * std::sin (lit),
                    cx + 0.98f * r * std::cos (lit), cy + 0.98f * r * std::sin (lit), 1.0f);
    }

    juce::Path rim;
    // A faint highlight along part of the rim, drawn 0.7 px inside it.
    rim.addCentredArc (cx, cy, r - 0.7f, r - 0.7f, 0.0f, -2.5f, -0.4f, true);
    g.setColour (white (36));
    g.strokePath (rim, juce::PathStrokeType (1.1f));

    strokeCircle (g, cx, cy, r, black (140), 0.8f);
}

void drawCap (juce::Graphics& g, const RotaryKnobGeometry& k, Colour base, float pointer)
{
    const auto cx = k.centreX, cy = k.centreY, c = k.capRadius;

    g.setColour (black (115));
    // A dark disc 1.5 px lower and slightly larger than the cap is the cap's shadow.
    g.fillPath (circle (cx, cy + 1.5f, c + 0.6f));

    const auto cap = circle (cx, cy, c);
    juce::ColourGradient body (base.brighter (0.13f), cx, cy - 0.55f * c, base.darker (0.17f), cx, cy + 0.75f * c, false);
    body.addColour (0.5, base);
    g.setGradientFill (body);
    g.fillPath (cap);

    {
        // Clipped to the cap so the off-centre radial sheen does not spill onto the skirt.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (cap);
        const auto sx = cx - 0.3f * c, sy = cy - 0.42f * c;
        g.setGradientFill (juce::ColourGradient (white (33), sx, sy, white (0), sx + 1.35f * c, sy, true));
        g.fillPath (cap);
    }

    strokeCircle (g, cx, cy, c - 0.6f, white (26), 0.9f);
    strokeCircle (g, cx, cy, c, black (89), 0.8f);

    // The pointer runs from 8 % to 92 % of the cap radius along the pointer angle.
    const juce::Line<float> line (onDial (cx, cy, pointer, 0.08f * c), onDial (cx, cy, pointer, 0.92f * c));
    g.setColour (black (56));
    g.drawLine (shiftedDown (line, 0.7f), 2.8f);
    // The pointer is dark grey when usesDarkPointer says so for the cap colour, else white, both
    // nearly opaque.
    g.setColour ((usesDarkPointer (base) ? Colour (0xff1c2024) : Colours::white).withAlpha ((juce::uint8) 245));
    g.drawLine (line, 2.4f);
}
} // namespace

void LxLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = rotaryKnobGeometry (x, y, width, height);
    // A knob with no ring radius is skipped entirely.
    if (knob.ringRadius <= 0.0f)
        return; // no room for a knob
    const auto base = knobCapColour (slider.findColour (juce::Slider::rotarySliderFillColourId));

    // The order is the painting order: skirt and cap cover whatever of the ring and arc lies
    // inside them.
    drawTickRing (g, knob, rotaryStartAngle, rotaryEndAngle);
    drawScaleArc (g, knob, rotaryStartAngle, rotaryEndAngle, slider);
    drawSkirt (g, knob, skirtShadows);
    drawCap (g, knob, base, pointerAngle (rotaryStartAngle, rotaryEndAngle, sliderPos));
}

void LxLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool isHighlighted, bool isDown)
{
    const auto b = keyButtonGeometry (button.getWidth(), button.getHeight());
    const auto f = b.innerHeight, k = b.keyWidth, m = b.lampWidth, lx = b.lampCentreX;

    // Hovering raises the grey by 2. The key colour is (grey + 1, grey, grey - 8), so 207 gives
    // (208, 207, 199).
    const auto grey = isHighlighted ? 209 : 207;
    const auto keyColour = Colour ((juce::uint8) (grey + 1), (juce::uint8) grey, (juce::uint8) (grey - 8));
    g.setGradientFill (juce::ColourGradient (keyColour.brighter (0.13f), 1.0f, 1.0f, keyColour.darker (0.15f), 1.0f, f + 1.0f, false));
    g.fillRoundedRectangle (b.key, 2.0f);

    g.setColour (white (140));
    // A light line along the top and a shade line at the inner bottom give the key its bevel.
    g.drawLine (2.6f, 2.0f, k - 0.6f, 2.0f, 1.0f);
    g.setColour (black (71));
    g.drawLine (2.6f, f, k - 0.6f, f, 1.0f);
    g.setColour (black (128));
    g.drawRoundedRectangle (b.key, 2.0f, 0.8f);
    // A pressed key gets a translucent dark overlay over the whole key.
    if (isDown)
    {
        g.setColour (black (33));
        g.fillRoundedRectangle (b.key, 2.0f);
    }

    const auto lampColour = button.findColour (juce::TextButton::buttonOnColourId);
    // The larger of the inner height and the lamp width sets the glow radius and how far the
    // lamp's light gradient runs.
    const auto reach = std::max (f, m);
    if (button.getToggleState())
    {
        const auto glowY = f / 2.0f + 1.0f;
        g.setGradientFill (juce::ColourGradient (lampColour.withAlpha ((juce::uint8) 115), lx, glowY,
                                                 lampColour.withAlpha ((juce::uint8) 0), lx + reach, glowY, true));
        // The glow reaches 5 px past the lamp on each side and from 4 px above to about 6 px below
        // the inner height. Sizes are clamped at 0.
        g.fillRect (b.lamp.getX() - 5.0f, -4.0f, std::max (m + 10.0f, 0.0f), std::max (f + 10.0f, 0.0f));

        g.setColour (lampColour.darker (0.28f));
        g.fillRoundedRectangle (b.lamp, 1.6f);

        {
            juce::Graphics::ScopedSaveState clipped (g);
            juce::Path lampShape;
            lampShape.addRoundedRectangle (b.lamp, 1.6f);
            g.reduceClipRegion (lampShape);
            // The light starts slightly above the lamp's vertical middle and fades out over 62 %
            // of reach.
            const auto top = glowY - 0.08f * f;
            juce::ColourGradient light (lampColour.brighter (0.9f).interpolatedWith (Colours::white, 0.4f), lx, top,
                                        lampColour.withAlpha ((juce::uint8) 0), lx, top + 0.62f * reach, false);
            light.addColour (0.5, lampColour.darker (0.18f).withAlpha ((juce::uint8) 235));
            g.setGradientFill (light);
            g.fillRect (b.lamp);
        }

        g.setColour (white (107));
        g.fillEllipse (lx - 0.28f * m, 1.0f + 0.1f * f, 0.42f * m, 0.16f * f);
    }
    else
    {
        // An unlit lamp keeps a desaturated, darkened form of its colour, so its hue still shows.
        const auto top = lampColour.withMultipliedSaturation (0.55f).withMultipliedBrightness (0.3f);
        const auto bottom = lampColour.withMultipliedSaturation (0.4f).withMultipliedBrightness (0.15f);
        g.setGradientFill (juce::ColourGradient (top, lx, 1.0f, bottom, lx, f + 1.0f, false));
        g.fillRoundedRectangle (b.lamp, 1.6f);
        g.setColour (white (15));
        g.fillEllipse (lx - 0.26f * m, 1.0f + 0.12f * f, 0.4f * m, 0.14f * f);
    }

    g.setColour (black (158));
    g.drawRoundedRectangle (b.lamp, 1.6f, 0.9f);
}

void LxLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Uses the same geometry as the background, so the text stays inside the key face and clear of
    // the lamp area.
    const auto b = keyButtonGeometry (button.getWidth(), button.getHeight());
    const auto text = button.getButtonText();
    const auto twoLines = text.contains ("\n");

    g.setColour (Colour (0xff1b1d1f));
    g.setFont (juce::Font (keyTextHeight (b.innerHeight, twoLines), juce::Font::bold));
    // The text may take two lines only when it contains a newline; otherwise it is fitted on one.
    g.drawFittedText (text, { 1, 1, juce::roundToInt (b.keyWidth), juce::roundToInt (b.innerHeight) },
                      juce::Justification::centred, twoLines ? 2 : 1);
}
} // namespace kivlx
