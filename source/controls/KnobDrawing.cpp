#include "KnobDrawing.h"

#include <algorithm>
#include <cmath>

namespace kivlx
{
namespace
{
constexpr float markGapHalfWidth = 0.24f; // half of the arc's gap around a mark
constexpr float endStopMargin = 0.01f;    // marks this close to a stop break nothing
constexpr float shortestSegment = 0.04f;
// Mark angles arrive with four decimals; without this slack a gap of exactly
// 0.44 or 0.52 rad would leave a 0.04 rad sliver or not by rounding alone.
constexpr float segmentSlack = 1.0e-5f;
} // namespace

RotaryKnobGeometry rotaryKnobGeometry (int x, int y, int width, int height) noexcept
{
    const auto w = (float) std::max (width - 3, 0);
    const auto h = (float) std::max (height - 3, 0);
    RotaryKnobGeometry k;
    k.centreX = (float) x + 1.5f + w / 2.0f;
    k.centreY = (float) y + 1.5f + h / 2.0f;
    k.ringRadius = std::min (w, h) / 2.0f - 1.0f;
    k.skirtRadius = 0.72f * k.ringRadius;
    k.capRadius = 0.8f * k.skirtRadius;
    return k;
}

float pointerAngle (float rotaryStart, float rotaryEnd, float sliderPos) noexcept
{
    return rotaryStart + sliderPos * (rotaryEnd - rotaryStart);
}

float ringTickAngle (float rotaryStart, float rotaryEnd, int tick) noexcept
{
    return rotaryStart + (rotaryEnd - rotaryStart) * (float) tick / (float) (ringTickCount - 1);
}

std::vector<float> parseScaleAngles (const juce::String& scaleText)
{
    std::vector<float> angles;
    for (const auto& token : juce::StringArray::fromTokens (scaleText, ",", ""))
        if (token.trim().isNotEmpty())
            angles.push_back (token.getFloatValue());
    std::sort (angles.begin(), angles.end());
    return angles;
}

std::vector<ArcSegment> scaleArcSegments (float rotaryStart, float rotaryEnd, const std::vector<float>& markAngles)
{
    const auto lo = std::min (rotaryStart, rotaryEnd);
    const auto hi = std::max (rotaryStart, rotaryEnd);

    std::vector<float> stops { lo };
    for (auto a : markAngles)
        if (a > lo + endStopMargin && a < hi - endStopMargin)
            stops.push_back (a);
    stops.push_back (hi);
    std::sort (stops.begin(), stops.end());

    std::vector<ArcSegment> segments;
    const auto last = stops.size() - 1;
    for (size_t j = 0; j < last; ++j)
    {
        const auto begin = stops[j] + (j == 0 ? 0.0f : markGapHalfWidth);
        const auto end = stops[j + 1] - (j + 1 == last ? 0.0f : markGapHalfWidth);
        // Marks closer than the gap swap the two ends; the piece is still drawn.
        const auto from = std::min (begin, end), to = std::max (begin, end);
        if (to - from > shortestSegment + segmentSlack)
            segments.push_back ({ from, to });
    }
    return segments;
}

juce::Colour knobCapColour (juce::Colour fill) noexcept
{
    return fill.withMultipliedSaturation (0.86f).withMultipliedBrightness (0.97f);
}

bool usesDarkPointer (juce::Colour capColour) noexcept
{
    const auto hue = capColour.getHue();
    return hue > 0.04f && hue < 0.13f && capColour.getPerceivedBrightness() > 0.45f;
}

int knurlHighlightAlpha (int ridge) noexcept
{
    const auto direction = juce::MathConstants<double>::twoPi * ridge / knurlRidgeCount;
    return juce::roundToInt (255.0 * (0.05 + 0.1 * (0.5 + 0.5 * std::cos (direction + 2.356))));
}
} // namespace kivlx
