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
