#pragma once

#include "dsp/TwoLanes.h"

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

    // The same reading for two inputs at once, lane by lane exactly as above.
    lanes::Double2 operator() (lanes::Double2 input) const noexcept
    {
        using lanes::Double2;
        const Double2 position = (input + offset) * inverseStep;
        const lanes::Mask2 belowFirst = lanes::notGreater (position, Double2 {});
        const lanes::Mask2 pastLast = position >= lastPosition;
        if (lanes::laneBits (lanes::orMask (belowFirst, pastLast)) == 0) [[likely]]
        {
            // Both inside: each lane's two neighbouring points come in one
            // load, and one conversion makes both indices.
            const __m128i index = _mm_cvttpd_epi32 (position);
            const Double2 weight = position - _mm_cvtepi32_pd (index);
            const __m128d pair0 = _mm_loadu_pd (points + _mm_cvtsi128_si32 (index));
            const __m128d pair1 = _mm_loadu_pd (points + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1)));
            const Double2 below = _mm_unpacklo_pd (pair0, pair1), above = _mm_unpackhi_pd (pair0, pair1);
            return below + (above - below) * weight;
        }
        // Positions outside the curve read an end entry; the interpolation
        // below then only needs an index that is in range.
        const Double2 inRange = lanes::select (lanes::orMask (belowFirst, pastLast), Double2 {}, position);
        const auto index0 = static_cast<std::ptrdiff_t> (inRange[0]);
        const auto index1 = static_cast<std::ptrdiff_t> (inRange[1]);
        const Double2 weight = inRange - Double2 { static_cast<double> (index0), static_cast<double> (index1) };
        const Double2 below { points[index0], points[index1] };
        const Double2 above { points[index0 + 1], points[index1 + 1] };
        const Double2 between = below + (above - below) * weight;
        return lanes::select (belowFirst, lanes::both (points[0]), lanes::select (pastLast, lanes::both (points[lastIndex]), between));
    }

    // Curve a in the first lane and curve b in the second, for two curves of
    // the same layout (range, step and length).
    static lanes::Double2 readPair (const TransferCurveReader& a, const TransferCurveReader& b, lanes::Double2 input) noexcept
    {
        using lanes::Double2;
        const Double2 position = (input + a.offset) * a.inverseStep;
        const lanes::Mask2 outside = lanes::orMask (lanes::notGreater (position, Double2 {}), position >= a.lastPosition);
        if (lanes::laneBits (outside) != 0) [[unlikely]]
            return Double2 { a (input[0]), b (input[1]) };
        const __m128i index = _mm_cvttpd_epi32 (position);
        const Double2 weight = position - _mm_cvtepi32_pd (index);
        const __m128d pair0 = _mm_loadu_pd (a.points + _mm_cvtsi128_si32 (index));
        const __m128d pair1 = _mm_loadu_pd (b.points + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1)));
        const Double2 below = _mm_unpacklo_pd (pair0, pair1), above = _mm_unpackhi_pd (pair0, pair1);
        return below + (above - below) * weight;
    }

    bool operator== (const TransferCurveReader&) const = default;

    // The curve's layout, for readers of many inputs at once: input x lies
    // at position (x + offset) * inverseStep, between points floor(position)
    // and the next, and inside the curve where 0 < position < lastPosition.
    struct Layout
    {
        const double* points;
        double offset, inverseStep, lastPosition;
    };
    Layout layout() const noexcept { return { points, offset, inverseStep, lastPosition }; }

private:
    const double* points = nullptr;
    std::ptrdiff_t lastIndex = 0;
    double lastPosition = 0.0; // lastIndex as a position
    double offset = 0.0;      // the curve's range: input -range is point 0
    double inverseStep = 0.0;
};
