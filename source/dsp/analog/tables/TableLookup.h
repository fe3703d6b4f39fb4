#pragma once

#include <cmath>
#include <cstddef>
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

// The same reading for the audio thread, with the curve's layout captured
// once. The position costs a multiplication by 1 / step instead of a
// division; it may differ from the divided one in its last bit, which moves
// the result by double rounding only, as the interpolation is continuous
// across points. The curve must outlive the reader and keep its size.
class TransferCurveReader
{
public:
    TransferCurveReader() = default;
    TransferCurveReader (const std::vector<double>& curve, double range, double step) noexcept
        : points (curve.data()),
          lastIndex (static_cast<std::ptrdiff_t> (curve.size()) - 1),
          lastPosition (static_cast<double> (lastIndex)),
          offset (range),
          inverseStep (1.0 / step)
    {
    }

    double operator() (double input) const noexcept
    {
        const double position = (input + offset) * inverseStep;
        if (! (position > 0.0))
            return points[0];
        if (position >= lastPosition)
            return points[lastIndex];
        // position is positive here, so truncation is the floor.
        const auto index = static_cast<std::ptrdiff_t> (position);
        const double weight = position - static_cast<double> (index);
        return points[index] + (points[index + 1] - points[index]) * weight;
    }

private:
    const double* points = nullptr;
    std::ptrdiff_t lastIndex = 0;
    double lastPosition = 0.0; // lastIndex as a position
    double offset = 0.0;      // the curve's range: input -range is point 0
    double inverseStep = 0.0;
};
