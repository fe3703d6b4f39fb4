#include "VcaColour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Below this input step the antiderivative difference quotient loses its
// precision, so the curve is read at the midpoint instead.
constexpr double adaaMinimumStep = 1e-4;
constexpr double coincidentPointsDb = 1e-9;
} // namespace

void VcaColour::prepare (const VcaTableSet& tableSet) noexcept
{
    tables = &tableSet;
    previousInput = 0.0;
}

float VcaColour::process (float x, float gainDb) noexcept
{
    const VcaTableSet& set = *tables;
    const double xc = std::isnan (x) ? 0.0 : std::clamp (static_cast<double> (x), -set.range, set.range);

    // A NaN gain stays NaN here and turns the result non-finite (returns 0).
    const auto& points = set.gainReductionPointsDb;
    double g = std::abs (static_cast<double> (gainDb));
    if (g > points.back())
        g = points.back();

    int lower = 0;
    while (lower < VcaTableSet::gainReductionPointCount - 2 && g > points[static_cast<size_t> (lower + 1)])
        ++lower;
    const int upper = lower + 1;
    const double span = points[static_cast<size_t> (upper)] - points[static_cast<size_t> (lower)];
    const double w = span > coincidentPointsDb ? (g - points[static_cast<size_t> (lower)]) / span : 0.0;

    const auto blendedAntiderivative = [&] (double v) {
        const double below = set.antiderivativeAt (lower, v);
        return below + w * (set.antiderivativeAt (upper, v) - below);
    };
    const auto blendedDeviation = [&] (double v) {
        const double below = set.deviationAt (lower, v);
        return below + w * (set.deviationAt (upper, v) - below);
    };

    const double p = previousInput;
    const double y = std::abs (xc - p) > adaaMinimumStep ? (blendedAntiderivative (xc) - blendedAntiderivative (p)) / (xc - p)
                                                          : blendedDeviation (0.5 * (xc + p));
    previousInput = xc;

    // Large inputs keep their own size; only the colour comes from the clamped input.
    const double out = y + x;
    return std::isfinite (out) ? static_cast<float> (out) : 0.0f;
}
