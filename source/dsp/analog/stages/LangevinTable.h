#pragma once

#include "Langevin.h"
#include "dsp/TwoLanes.h"

#include <array>
#include <cmath>

// The Langevin function and its slope (see Langevin.h) read from a table
// instead of a tanh and two divisions per sample: cubic Hermite
// interpolation between points 1/128 apart for |x| < 20, from each point's
// value, slope and curvature, within 1e-11 of the closed forms. From 20 up,
// where tanh is 1 in double, the closed forms are exact and cheap.
class LangevinTable
{
public:
    static constexpr double tableEnd = 20.0;
    static constexpr int pointsPerUnit = 128;
    static constexpr int pointCount = static_cast<int> (tableEnd) * pointsPerUnit + 2;

    LangevinTable() noexcept;

    LangevinPoint operator() (double x) const noexcept
    {
        const double magnitude = std::abs (x);
        if (! (magnitude < tableEnd))
            return farFromZero (x);
        const double position = magnitude * pointsPerUnit;
        const auto index = static_cast<int> (position);
        const Weights w = weights (position - index);
        const Point& p0 = points[static_cast<size_t> (index)];
        const Point& p1 = points[static_cast<size_t> (index) + 1];
        const double value = w.start * p0.value + w.startSlope * p0.slope + w.end * p1.value + w.endSlope * p1.slope;
        const double slope = w.start * p0.slope + w.startSlope * p0.curvature + w.end * p1.slope + w.endSlope * p1.curvature;
        return { x < 0.0 ? -value : value, slope };
    }

    // The same for two arguments, lane by lane exactly as above.
    LangevinPair operator() (lanes::Double2 x) const noexcept
    {
        using lanes::Double2;
        const Double2 magnitude = lanes::abs (x);
        if (lanes::laneBits (magnitude < tableEnd) != 3) [[unlikely]]
        {
            const LangevinPoint a = (*this) (x[0]), b = (*this) (x[1]);
            return { Double2 { a.value, b.value }, Double2 { a.slope, b.slope } };
        }
        const Double2 position = magnitude * static_cast<double> (pointsPerUnit);
        const __m128i index = _mm_cvttpd_epi32 (position);
        const Weights2 w = weights (position - _mm_cvtepi32_pd (index));
        const Point* a = &points[static_cast<size_t> (_mm_cvtsi128_si32 (index))];
        const Point* b = &points[static_cast<size_t> (_mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1)))];
        const Double2 value0 { a[0].value, b[0].value }, slope0 { a[0].slope, b[0].slope }, curvature0 { a[0].curvature, b[0].curvature };
        const Double2 value1 { a[1].value, b[1].value }, slope1 { a[1].slope, b[1].slope }, curvature1 { a[1].curvature, b[1].curvature };
        const Double2 value = w.start * value0 + w.startSlope * slope0 + w.end * value1 + w.endSlope * slope1;
        const Double2 slope = w.start * slope0 + w.startSlope * curvature0 + w.end * slope1 + w.endSlope * curvature1;
        return { lanes::select (x < 0.0, -value, value), slope };
    }

private:
    struct Point
    {
        double value, slope, curvature;
    };

    // Hermite basis at u between two points, the slope terms scaled by the
    // point spacing.
    template <typename T>
    struct WeightsOf
    {
        T start, startSlope, end, endSlope;
    };
    using Weights = WeightsOf<double>;
    using Weights2 = WeightsOf<lanes::Double2>;

    template <typename T>
    static WeightsOf<T> weights (T u) noexcept
    {
        constexpr double spacing = 1.0 / pointsPerUnit;
        const T u2 = u * u, u3 = u2 * u;
        return { 2.0 * u3 - 3.0 * u2 + 1.0, (u3 - 2.0 * u2 + u) * spacing, 3.0 * u2 - 2.0 * u3, (u3 - u2) * spacing };
    }

    // coth x is +-1 in double here, so the closed forms are exact.
    static LangevinPoint farFromZero (double x) noexcept
    {
        const double cothX = x < 0.0 ? -1.0 : 1.0;
        return { cothX - 1.0 / x, 1.0 - cothX * cothX + 1.0 / (x * x) };
    }

    std::array<Point, pointCount> points;
};

// The process-wide table, built on first use.
const LangevinTable& langevinTable() noexcept;
