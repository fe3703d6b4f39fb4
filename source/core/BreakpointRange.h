#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

// Parameter ranges whose knob travel is piecewise linear between
// (normalised position, value) pairs, as printed on a console's front panel.
namespace BreakpointRange
{
using Points = std::vector<std::pair<float, float>>;

float toValue (const Points& points, float normalised) noexcept;
float toNormalised (const Points& points, float value) noexcept;

// A range that interpolates linearly between the given pairs, both ways.
juce::NormalisableRange<float> make (Points points);

// Values spread over the six panel marks at 0, 1/6, 1/3, 2/3, 5/6 and 1.
juce::NormalisableRange<float> atSixths (std::vector<float> values);

// "Mic Gain": 20 to 70 dB in four fixed segments.
float micGainToDb (float normalised) noexcept;
float micGainToNormalised (float db) noexcept;
juce::NormalisableRange<float> micGain();
} // namespace BreakpointRange
