/*
 * Paints a gain-reduction lamp row from the sizes the lamp-row helpers compute: an optional
 * caption, numLamps lamps of which the first litLampCount are lit in colour, and numbered ticks
 * below. setValue filters readings through lampValueUpdate so small changes cause no repaint.
 */
#include "LampMeter.h"

#include "LampRow.h"

namespace kivlx
{
namespace
{
// A lit lamp: a glow twice the lamp's radius fading to clear, a body shaded from light at the
// upper left to darker below, and a small white highlight.
void drawLitLamp (juce::Graphics& g, float cx, float cy, float q, juce::Colour c)
{
    g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 128), cx, cy,
                                             c.withAlpha ((juce::uint8) 0), cx + 2.0f * q, cy, true));
    g.fillEllipse (cx - 2.0f * q, cy - 2.0f * q, 4.0f * q, 4.0f * q);

    g.setGradientFill (juce::ColourGradient (c.brighter (0.5f), cx - 0.3f * q, cy - 0.4f * q,
                                             c.darker (0.2f), cx, cy + q, false));
    g.fillEllipse (cx - q, cy - q, 2.0f * q, 2.0f * q);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
    g.fillEllipse (cx - 0.34f * q, cy - 0.44f * q, 0.5f * q, 0.4f * q);
}
} // namespace

void LampMeter::setValue (float x)
{
    if (const auto stored = lampValueUpdate (value, x))
    {
        value = *stored;
        repaint();
    }
}

void LampMeter::paint (juce::Graphics& g)
{
    const auto row = lampRowGeometry (getWidth(), getHeight(), label.isNotEmpty(), numLamps);
    const auto d = row.rowHeight;

    if (label.isNotEmpty())
    {
        g.setFont (juce::Font (9.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xffd0d5da));
        g.drawText (label, juce::Rectangle<float> (0.0f, 0.0f, row.captionWidth - 3.0f, d),
                    juce::Justification::centredRight, false);
    }

    // Skipped when the component is too small for a lamp of positive radius.
    if (numLamps > 0 && row.lampRadius > 0.0f)
    {
        const auto lit = litLampCount (value, maxValue, numLamps);
        const auto q = row.lampRadius, cy = row.centreY;
        const auto unlit = colour.withMultipliedBrightness (0.18f).withMultipliedSaturation (0.7f);
        for (int i = 0; i < numLamps; ++i)
        {
            const auto cx = row.lampCentreX (i);
            if (i < lit)
                drawLitLamp (g, cx, cy, q, colour);
            else
            {
                g.setColour (unlit);
                g.fillEllipse (cx - q, cy - q, 2.0f * q, 2.0f * q);
            }
            // Every lamp, lit or not, gets the same thin dark outline.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
            g.drawEllipse (cx - q, cy - q, 2.0f * q, 2.0f * q, 0.6f);
        }
    }

    g.setFont (juce::Font (8.0f, juce::Font::bold));
    for (auto v : lampScaleMarks (maxValue))
    {
        // Full scale 20, caption 26, row 100 wide: marks 5, 10, 15, 20 sit at x 51, 76, 101, 126.
        // lampScaleMarks returns none for a full scale that is not positive, so this never divides
        // by zero.
        const auto x = row.captionWidth + row.rowWidth * (float) v / maxValue;
        g.setColour (juce::Colour (0xff5f6469));
        g.fillRect (x - 0.5f, d + 0.5f, 1.0f, 2.5f);
        g.setColour (juce::Colour (0xffbfc4c9));
        g.drawText (juce::String (v), juce::Rectangle<int> ((int) (x - 12.0f), getHeight() - 9, 24, 9),
                    juce::Justification::centred, false);
    }
}
} // namespace kivlx
