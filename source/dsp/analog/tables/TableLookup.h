#pragma once

#include <cmath>
#include <vector>

// Reads a transfer curve sampled at evenly spaced inputs -range, -range + step,
// ... with linear interpolation; inputs outside the sampled span (and NaN)
// clamp to the end entries.
inline double lookupTransferCurve (const std::vector<double>& curve, double range,
                                   double step, double input) noexcept
{
    const double position = (input + range) / step;
    const auto lastIndex = static_cast<double> (curve.size() - 1);
    if (! (position > 0.0))
        return curve.front();
    if (position >= lastIndex)
        return curve.back();
    const double below = std::floor (position);
    const auto index = static_cast<size_t> (below);
    const double weight = position - below;
    return curve[index] + (curve[index + 1] - curve[index]) * weight;
}

// The same reading for the audio thread: takes 1 / step, so that the position
// costs a multiplication instead of a division. The position may differ from
// the divided one in its last bit, which moves the interpolated result by
// double rounding only, as the interpolation is continuous across points.
inline double lookupTransferCurveByReciprocal (const std::vector<double>& curve, double range,
                                               double inverseStep, double input) noexcept
{
    const double position = (input + range) * inverseStep;
    const auto lastIndex = static_cast<double> (curve.size() - 1);
    if (! (position > 0.0))
        return curve.front();
    if (position >= lastIndex)
        return curve.back();
    // position is positive here, so truncation is the floor.
    const auto index = static_cast<size_t> (position);
    const double weight = position - static_cast<double> (index);
    return curve[index] + (curve[index + 1] - curve[index]) * weight;
}
