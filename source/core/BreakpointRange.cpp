/*
 * Maps between a normalised knob position and a value through piecewise-linear breakpoint tables,
 * wrapped as juce::NormalisableRange converters. toValue and toNormalised walk consecutive pairs
 * and interpolate in the first segment whose upper end reaches the input. make copies the pairs
 * into both lambdas; atSixths pins six values to fixed positions, and micGain uses four hard-coded
 * segments instead of a table.
 */
#include "BreakpointRange.h"

namespace BreakpointRange
{
float toValue (const Points& points, float p) noexcept
{
    // Positions must rise from pair to pair. With (0, 20), (0.5, 40), (1, 80), p = 0.75 passes the
    // first segment and gives 40 + 0.25 / 0.5 * 40 = 60; a p past the last position returns the
    // last value.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto [p0, v0] = points[i];
        const auto [p1, v1] = points[i + 1];
        if (p <= p1)
            return v0 + (p - p0) / (p1 - p0) * (v1 - v0);
    }
    return points.back().second;
}

float toNormalised (const Points& points, float v) noexcept
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto [p0, v0] = points[i];
        const auto [p1, v1] = points[i + 1];
        // Values must rise as well; a value past the last one maps to 1.
        if (v <= v1)
            return p0 + (v - v0) / (v1 - v0) * (p1 - p0);
    }
    return 1.0f;
}

juce::NormalisableRange<float> make (Points points)
{
    // The range's start and end are the first and last values, and the lambdas ignore the bounds
    // the range passes them.
    const float start = points.front().second;
    const float end = points.back().second;
    return { start, end,
             [points] (float, float, float p) { return toValue (points, p); },
             [points] (float, float, float v) { return toNormalised (points, v); } };
}

juce::NormalisableRange<float> atSixths (std::vector<float> values)
{
    static constexpr float positions[] = { 0.0f, 1.0f / 6.0f, 1.0f / 3.0f, 2.0f / 3.0f, 5.0f / 6.0f, 1.0f };
    jassert (values.size() == std::size (positions));
    Points points;
    for (size_t i = 0; i < values.size(); ++i)
        points.emplace_back (positions[i], values[i]);
    return make (std::move (points));
}

// p = 0.55 starts the third segment and gives 40 dB; micGainToNormalised (40) gives 0.55 back, so
// the two stay inverse at each joint.
float micGainToDb (float p) noexcept
{
    if (p < 0.33f)
        return 20.0f + p / 0.33f * 10.0f;
    if (p < 0.55f)
        return 30.0f + (p - 0.33f) / 0.22f * 10.0f;
    if (p < 0.82f)
        return 40.0f + (p - 0.55f) / 0.27f * 10.0f;
    return 50.0f + (p - 0.82f) / 0.18f * 20.0f;
}

float micGainToNormalised (float v) noexcept
{
    if (v < 30.0f)
        return (v - 20.0f) / 10.0f * 0.33f;
    if (v < 40.0f)
        return 0.33f + (v - 30.0f) / 10.0f * 0.22f;
    if (v < 50.0f)
        return 0.55f + (v - 40.0f) / 10.0f * 0.27f;
    return 0.82f + (v - 50.0f) / 20.0f * 0.18f;
}

juce::NormalisableRange<float> micGain()
{
    return { 20.0f, 70.0f,
             [] (float, float, float p) { return micGainToDb (p); },
             [] (float, float, float v) { return micGainToNormalised (v); } };
}
} // namespace BreakpointRange
