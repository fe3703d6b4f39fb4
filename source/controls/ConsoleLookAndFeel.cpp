/*
 * Paints vertical sliders as console faders and hands every other slider style back to the JUCE V4
 * look. drawLinearSlider works out the fader geometry once from the slider's height, its value and
 * two optional slider properties. It then has drawSlot paint the dark slot with its dB ticks and
 * drawCap paint the cap. The cap is drawn second so that it covers the slot. The cap's drop shadow
 * goes through the look-and-feel's capShadows.
 */
#include "ConsoleLookAndFeel.h"

#include "ConsoleFaderGeometry.h"

namespace razeve
{
namespace
{
juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

constexpr float slotTickLevelsDb[] = { 12.0f, 6.0f, 0.0f, -6.0f, -12.0f, -24.0f, -48.0f };
constexpr int gripLineCount = 7;
constexpr int middleGripLine = 3;

// The slot spans the whole component from y = 0, but the ticks use the track y and height the
// slider passes in, so they follow the value range rather than the slot's ends. Each tick is 3 px
// long and sits 1 px outside the slot's edge, on both sides.
void drawSlot (juce::Graphics& g, const ConsoleFaderGeometry& f, int y, int height, int componentHeight)
{
    const juce::Rectangle<float> slot (f.centreX - f.slotWidth / 2.0f, 0.0f, f.slotWidth, (float) componentHeight);
    g.setColour (juce::Colour (0xff060608));
    g.fillRoundedRectangle (slot, 2.0f);
    g.setColour (juce::Colour (0xff3a3a3e));
    g.drawRoundedRectangle (slot, 2.0f, 0.8f);

    g.setColour (juce::Colour (0xff6a6a6e));
    for (auto level : slotTickLevelsDb)
    {
        const auto ty = (float) faderSlotTickY (y, height, level);
        g.fillRect (slot.getX() - 4.0f, ty, 3.0f, 1.0f);
        g.fillRect (slot.getRight() + 1.0f, ty, 3.0f, 1.0f);
    }
}

void drawCap (juce::Graphics& g, const ConsoleFaderGeometry& f, kivlx::ShadowCache& shadows)
{
    const auto u = f.capLeft, q = f.capTop, w = f.capWidth, c = f.capLength;
    juce::Path cap;
    cap.addRoundedRectangle (u, q, w, c, 2.0f);

    // The shadow is drawn before the cap fill so that the cap paints over it.
    shadows.draw (g, juce::DropShadow (black (153), 6, { 0, 3 }), cap);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdccca3), u + w / 2.0f, q,
                                             juce::Colour (0xff978964), u + w / 2.0f, q + c, false));
    g.fillPath (cap);
    g.setColour (black (191));
    g.strokePath (cap, juce::PathStrokeType (1.0f));

    // Shades the top half of the cap, fading from black at alpha 46 to fully transparent at the
    // cap's middle.
    g.setGradientFill (juce::ColourGradient (black (46), u + w / 2.0f, q + 1.0f, black (0), u + w / 2.0f, q + c / 2.0f, false));
    g.fillRect (u + 1.0f, q + 1.0f, w - 2.0f, c / 2.0f);

    // Grip lines are inset 3 px on each side, so a cap 6 px wide or less would leave them no
    // width.
    if (w <= 6.0f)
        return; // too narrow for grip lines

    for (int i = 0; i < gripLineCount; ++i)
    {
        // Places seven rows from 20 % to 80 % of the cap length, 10 % apart, truncated to whole
        // pixels. For example, with q = 100 and c = 55, i = 0 gives row 111 and the middle line (i
        // = 3) gives 127. The middle line is darker and has no white highlight beneath it.
        const auto yi = (float) (int) (q + c * (0.2f + 0.1f * (float) i));
        g.setColour (black (i == middleGripLine ? 217 : 115));
        g.fillRect (u + 3.0f, yi, w - 6.0f, 1.0f);
        if (i != middleGripLine)
        {
            g.setColour (white (46));
            g.fillRect (u + 3.0f, yi + 1.0f, w - 6.0f, 1.0f);
        }
    }

    // Adds a faint highlight on the row just below the cap's truncated top edge.
    g.setColour (white (76));
    g.fillRect (u + 3.0f, (float) (int) q + 1.0f, w - 6.0f, 1.0f);
}
} // namespace

void ConsoleLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    // Both LinearVertical and LinearBarVertical get the console fader; all other styles fall
    // through to the V4 drawing.
    if (style != juce::Slider::LinearVertical && style != juce::Slider::LinearBarVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto& properties = slider.getProperties();
    // An unset capWidthMult counts as 1.0 and an unset insetCapTravel as false. slider.getHeight()
    // is passed instead of height so that the slot and cap use the full component.
    const auto fader = consoleFaderGeometry (x, width, slider.getHeight(),
                                             (double) properties.getWithDefault ("capWidthMult", 1.0),
                                             (bool) properties.getWithDefault ("insetCapTravel", false),
                                             slider.valueToProportionOfLength (slider.getValue()));
    drawSlot (g, fader, y, height, slider.getHeight());
    drawCap (g, fader, capShadows);
}
} // namespace razeve
