#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where a knob group puts its knob and the scale numbers around it.
namespace kivlx
{
struct KnobFace
{
    int side = 16;                  // the square knob's side
    int centreX = 0, centreY = 0;   // in group coordinates
    juce::Rectangle<int> bounds;    // the knob slider
    float radius = 1.0f;            // half the side less 1
};

// The knob inside a group of w x h: as large as leaves 46 px of width and
// 30 px of height for the numbers and caption, at least 16 px, centred.
KnobFace knobFace (int groupWidth, int groupHeight) noexcept;

// Angle of a mark at the given proportion (limited to 0..1) of the knob's travel.
float markAngle (double proportion, float rotaryStart, float rotaryEnd) noexcept;

// Centre of a mark's number, 3 px outside the knob.
juce::Point<float> markTextCentre (const KnobFace& face, float angle) noexcept;

// The "scaleN" text: each angle with four decimals followed by a comma.
juce::String scaleAnglesText (const std::vector<float>& angles);
} // namespace kivlx
