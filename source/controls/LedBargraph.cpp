/*
 * Runs and draws the output level meter. The 33 ms timer passes levelDb through nextLedBallistics
 * and repaints only when the bar top or the peak line moves. paint lays out a scale column up to
 * 14 px wide on the left and a dark well inset 3 px beside it. It then draws the lit bar with its
 * glow, the peak line and, when glass is set, a glass cover. All positions come from
 * ledScalePosition, clamped to 0..1.
 */
#include "LedBargraph.h"

#include "LedScale.h"

#include <algorithm>
#include <cmath>

namespace razeve
{
namespace
{
using juce::Colour;

Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

constexpr int tickPeriodMs = 33;
// Printed as absolute values, so +6 and -6 both read "6"; colour tells them apart, red from +3 dB
// up and green below.
constexpr float scaleMarksDb[] = { 10, 6, 3, 0, -3, -6, -10, -16, -20, -26, -36, -48 };
constexpr float hotPosition = 0.85f; // above this (about +2.5 dB) the bar turns red
constexpr float peakLineFloorDb = -60.0f;
// Number of faint separator lines that split the full well height into LED segments.
constexpr int ledSegments = 80;

// A rounded rectangle filled with a radial glow from its middle to half its width.
void fillGlow (juce::Graphics& g, juce::Rectangle<float> r, float corner, Colour edge, int alpha)
{
    // Radial gradient from the rectangle's centre out to half its width, so the corners fade to
    // fully transparent.
    const auto c = r.getCentre();
    g.setGradientFill (juce::ColourGradient (edge.withAlpha ((juce::uint8) alpha), c.x, c.y,
                                             edge.withAlpha ((juce::uint8) 0), c.x + r.getWidth() / 2.0f, c.y, true));
    g.fillRoundedRectangle (r, corner);
}

void drawScale (juce::Graphics& g, float s, float h)
{
    g.setFont (juce::Font (8.5f, juce::Font::bold));
    for (auto db : scaleMarksDb)
    {
        // Centres the 11 px label on its mark, then keeps it 1 px inside the top and bottom; at h
        // = 200 the +10 mark gives -5.5, which becomes 1.
        auto y = h - h * ledScalePosition (db) - 5.5f;
        y = y < 1.0f ? 1.0f : std::min (y, h - 11.0f);
        g.setColour (Colour (db >= 3.0f ? 0xffff4030 : 0xff60c050));
        g.drawText (juce::String ((int) std::abs (db)), juce::Rectangle<int> (0, (int) y, (int) s - 1, 11),
                    juce::Justification::centredRight, false);
    }
}

void drawBar (juce::Graphics& g, float ix, float iw, float yb, float lit, float ih, bool hot)
{
    // yb is the bottom of the well, so the lit part spans from top down to yb.
    const auto top = yb - lit;
    const auto edge = hot ? Colour (0x90, 0x28, 0x10) : Colour (0x90, 0x28, 0x08);

    fillGlow (g, { ix - 4.0f, top - 6.0f, iw + 18.0f, lit + 12.0f }, 8.0f, edge, 71);
    fillGlow (g, { ix - 1.5f, top - 3.0f, iw + 6.5f, lit + 6.0f }, 5.0f, edge, 166);

    // The warm halo above the bar top is 18 % of the lit height, at most 14 px; lit = 50 gives 9
    // px.
    const auto halo = std::min (14.0f, 0.18f * lit);
    g.setGradientFill (juce::ColourGradient (edge.withAlpha ((juce::uint8) 0), ix + iw / 2.0f, top - halo,
                                             edge.withAlpha ((juce::uint8) 140), ix + iw / 2.0f, top + 2.0f, false));
    g.fillRect (ix - 1.0f, top - halo, iw + 4.0f, halo + 4.0f);

    const auto side = hot ? Colour (0xffc83820) : Colour (0xffc05010);
    const auto middle = hot ? Colour (0xffff7028) : Colour (0xffe88030);
    // Horizontal stops edge, side, middle, side, edge shade the bar like a lit tube across its
    // width.
    juce::ColourGradient bar (edge, ix, top, edge, ix + iw, top, false);
    bar.addColour (0.3, side);
    bar.addColour (0.5, middle);
    bar.addColour (0.7, side);
    g.setGradientFill (bar);
    g.fillRect (ix, top, iw, lit);

    g.setColour (Colour (hot ? 0x8cff8c53 : 0x8cec9959));
    g.fillRect (ix + iw / 2.0f - 0.04f * iw, top, 0.08f * iw, lit);

    g.setColour (black (20));
    // Separators are laid from the bottom up and stop 4 px above the bar top, so only the lit part
    // and its glow are crossed.
    for (int i = 1; i < ledSegments; ++i)
    {
        const auto y = yb - ih * (float) i / (float) ledSegments;
        if (y < top - 4.0f)
            break;
        g.fillRect (ix, y, iw, 0.4f);
    }
}

void drawGlass (juce::Graphics& g, float w, float h)
{
    // Clamped at 0 so a tiny component never produces a negative-sized cover.
    const auto gw = std::max (w - 2.0f, 0.0f), gh = std::max (h - 2.0f, 0.0f);
    const juce::Rectangle<float> cover (1.0f, 1.0f, gw, gh);
    // Restores the clip when the function returns, so the rounded clip does not outlast the glass.
    juce::Graphics::ScopedSaveState clipped (g);
    juce::Path shape;
    shape.addRoundedRectangle (cover, 2.5f);
    g.reduceClipRegion (shape);

    juce::ColourGradient sheen (white (38), gw / 2.0f + 1.0f, 1.0f, white (9), gw / 2.0f + 1.0f, gh + 1.0f, false);
    sheen.addColour (0.3, white (14));
    g.setGradientFill (sheen);
    g.fillRect (cover);

    g.setGradientFill (juce::ColourGradient (white (23), 1.0f, gh / 2.0f + 1.0f, white (0), 1.0f + 0.4f * gw, gh / 2.0f + 1.0f, false));
    g.fillRect (cover);

    g.setGradientFill (juce::ColourGradient (white (51), 1.0f, 1.0f, black (76), gw + 1.0f, gh + 1.0f, false));
    g.drawRoundedRectangle (cover, 2.5f, 1.2f);
}
} // namespace

LedBargraph::LedBargraph()
{
    startTimer (tickPeriodMs);
}

LedBargraph::~LedBargraph()
{
    stopTimer();
}

// The ballistics run on every tick; the meter repaints only when the bar or
// the peak line would be drawn elsewhere, so a still meter costs no drawing.
void LedBargraph::timerCallback()
{
    // Snapshot of what is drawn, to compare after the step.
    const auto shownBefore = shownPositions();
    const auto next = nextLedBallistics ({ displayDb, peakDb, holdTicks }, levelDb);
    displayDb = next.displayDb;
    peakDb = next.peakDb;
    holdTicks = next.holdTicks;
    if (shownPositions() != shownBefore)
        repaint();
}

std::pair<float, float> LedBargraph::shownPositions() const
{
    // -1 when the peak is at or below -60 dB, the same test paint uses, so a peak falling past -60
    // dB counts as a change and repaints to remove the line.
    const auto peakLine = peakDb > peakLineFloorDb ? juce::jlimit (0.0f, 1.0f, ledScalePosition (peakDb)) : -1.0f;
    return { juce::jlimit (0.0f, 1.0f, ledScalePosition (displayDb)), peakLine };
}

void LedBargraph::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (Colour (0xff0a0a0a));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.5f);

    // If the component is narrower than 14 px, the scale takes all of it and the bar width bw
    // becomes 0.
    const auto s = std::min (w, 14.0f);
    const auto bw = w - s;
    drawScale (g, s, h);

    g.setColour (black (128));
    g.drawRoundedRectangle ({ s + 1.0f, 1.0f, std::max (bw - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f) }, 2.0f, 1.0f);

    // The well is inset 3 px on every side of the bar area.
    const auto ix = s + 3.0f, iw = std::max (bw - 6.0f, 0.0f), ih = std::max (h - 6.0f, 0.0f);
    const auto yb = ih + 3.0f;
    const auto lv = juce::jlimit (0.0f, 1.0f, ledScalePosition (displayDb));
    const auto pk = juce::jlimit (0.0f, 1.0f, ledScalePosition (peakDb));
    const auto lit = lv * ih;

    g.setGradientFill (juce::ColourGradient (Colour (0xff46180c), ix, 3.0f, Colour (0xff100404), ix, yb, false));
    g.fillRoundedRectangle ({ ix, 3.0f, iw, ih }, 1.5f);

    // A bar under 1 px tall is not drawn at all. It turns red once its position passes
    // hotPosition.
    if (lit > 1.0f)
        drawBar (g, ix, iw, yb, lit, ih, lv > hotPosition);

    // The line is drawn at the held peak, 3 px thick, with a fainter 5 px band around it.
    if (peakDb > peakLineFloorDb)
    {
        const auto yp = yb - pk * ih;
        g.setColour (Colour (0xf2ffd040));
        g.fillRect (ix, yp - 1.5f, iw, 3.0f);
        g.setColour (Colour (0x73ffd040));
        g.fillRect (ix - 2.0f, yp - 2.5f, iw + 4.0f, 5.0f);
    }

    if (glass)
        drawGlass (g, w, h);
}
} // namespace razeve
