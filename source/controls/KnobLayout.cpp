/*
 * Computes where a knob group's square knob and its scale numbers go, and the angle text handed to
 * the knob's look.
 */
#include "KnobLayout.h"

#include <algorithm>
#include <cmath>

namespace kivlx
{
KnobFace knobFace (int groupWidth, int groupHeight) noexcept
{
    KnobFace f;
    // A 100 x 90 group: side min(60, 54) = 54, centred at 50,45, bounds 23,18,54,54, radius 26.
    f.side = std::max (16, std::min (groupHeight - 30, groupWidth - 46));
    f.centreX = groupWidth / 2;
    f.centreY = groupHeight / 2;
    f.bounds = { f.centreX - f.side / 2, f.centreY - f.side / 2, f.side, f.side };
    f.radius = 0.5f * (float) f.side - 1.0f;
    return f;
}

float markAngle (double proportion, float rotaryStart, float rotaryEnd) noexcept
{
    const auto p = (float) juce::jlimit (0.0, 1.0, proportion);
    return rotaryStart + p * (rotaryEnd - rotaryStart);
}

juce::Point<float> markTextCentre (const KnobFace& face, float angle) noexcept
{
    // Subtracting a quarter turn turns clockwise-from-twelve angles into cos/sin ones: angle 0
    // puts the number straight above the centre.
    const auto distance = face.radius + 3.0f;
    return { (float) face.centreX + distance * std::cos (angle - 1.5708f),
             (float) face.centreY + distance * std::sin (angle - 1.5708f) };
}

juce::String scaleAnglesText (const std::vector<float>& angles)
{
    juce::String text;
    // The trailing comma is harmless, since the parser skips empty tokens.
    for (auto a : angles)
        text << juce::String (a, 4) << ",";
    return text;
}
} // namespace kivlx
