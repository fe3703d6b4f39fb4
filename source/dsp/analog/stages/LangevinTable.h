#pragma once

#include "Langevin.h"
#include "dsp/TwoLanes.h"

#include <array>
#include <cmath>

// The Langevin function and its slope (see Langevin.h) read from a table
// instead of a tanh and two divisions per sample: cubic Hermite
// interpolation between points 1/128 apart for |x| < 20, from each point's
// value, slope and curvature, within 1e-11 of the closed forms. Each
// interval keeps its two cubics in powers of the position u within it, which
// the transformer's recursion evaluates as (a0 + a1 u) + u^2 (a2 + a3 u):
// two short chains side by side instead of one long one. From 20 up, where
// tanh is 1 in double, the closed forms are exact and cheap.
class LangevinTable
{
public:
    static constexpr double tableEnd = 20.0;
    static constexpr int pointsPerUnit = 128;
    static constexpr int intervalCount = static_cast<int> (tableEnd) * pointsPerUnit + 1;

    LangevinTable() noexcept;

    LangevinPoint operator() (double x) const noexcept
    {
        const double magnitude = std::abs (x);
        if (! (magnitude < tableEnd))
            return farFromZero (x);
        const double position = magnitude * pointsPerUnit;
        const auto index = static_cast<int> (position);
        const double u = position - index, u2 = u * u;
        const Interval& at = intervals[static_cast<size_t> (index)];
        const double value = cubic (at.value, u, u2);
        const double slope = cubic (at.slope, u, u2);
        return { x < 0.0 ? -value : value, slope };
    }

    // The same for two arguments, each given as its position on the table,
    // x * pointsPerUnit (an exact scaling): lane by lane exactly as above.
    LangevinPair atPositions (lanes::Double2 position) const noexcept
    {
        using lanes::Double2;
        const Double2 magnitude = lanes::abs (position);
        if (lanes::laneBits (magnitude < tableEnd * pointsPerUnit) != 3) [[unlikely]]
        {
            const LangevinPoint a = (*this) (position[0] / pointsPerUnit), b = (*this) (position[1] / pointsPerUnit);
            return { Double2 { a.value, b.value }, Double2 { a.slope, b.slope } };
        }
        const __m128i index = _mm_cvttpd_epi32 (magnitude);
        const Double2 u = magnitude - _mm_cvtepi32_pd (index), u2 = u * u;
        const Interval& a = intervals[static_cast<size_t> (_mm_cvtsi128_si32 (index))];
        const Interval& b = intervals[static_cast<size_t> (_mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1)))];
        const Double2 value = cubic (a.value, b.value, u, u2);
        const Double2 slope = cubic (a.slope, b.slope, u, u2);
        // -value where the position is negative, by flipping its sign bit:
        // one operation after the value instead of a select.
        const lanes::Mask2 flip = (position < 0.0) & lanes::Mask2 { signBit, signBit };
        return { reinterpret_cast<Double2> (reinterpret_cast<lanes::Mask2> (value) ^ flip), slope };
    }

private:
    static constexpr long signBit = static_cast<long> (0x8000000000000000ull);

    // The cubics of the value and of the slope over one interval, a0 first;
    // one cache line.
    struct alignas (64) Interval
    {
        double value[4], slope[4];
    };

    static double cubic (const double* a, double u, double u2) noexcept { return (a[0] + a[1] * u) + u2 * (a[2] + a[3] * u); }

    // The same with lane 0's coefficients from a and lane 1's from b.
    static lanes::Double2 cubic (const double* a, const double* b, lanes::Double2 u, lanes::Double2 u2) noexcept
    {
        using lanes::Double2;
        const auto coefficient = [&] (int i) { return Double2 { a[i], b[i] }; };
        return (coefficient (0) + coefficient (1) * u) + u2 * (coefficient (2) + coefficient (3) * u);
    }

    // coth x is +-1 in double here, so the closed forms are exact.
    static LangevinPoint farFromZero (double x) noexcept
    {
        const double cothX = x < 0.0 ? -1.0 : 1.0;
        return { cothX - 1.0 / x, 1.0 - cothX * cothX + 1.0 / (x * x) };
    }

    std::array<Interval, intervalCount> intervals;
};

// The process-wide table, built on first use.
const LangevinTable& langevinTable() noexcept;
