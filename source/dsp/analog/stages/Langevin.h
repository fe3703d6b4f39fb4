#pragma once

#include "dsp/TwoLanes.h"

#include <cmath>

// The Langevin function L(x) = coth(x) - 1/x, the anhysteretic curve of a
// magnetic core, with its slope L'(x) = 1 - coth^2(x) + 1/x^2.
//
// Both are differences of nearly equal terms near x = 0, so they are
// evaluated in double: in float, coth(x) and 1/x round to the same value for
// |x| below about 1e-4 and the slope comes out as 0 or as thousands instead
// of 1/3. Below the series limit the first series terms take over. The
// transformer reads them from LangevinTable; these closed forms are its
// reference.
struct LangevinPoint
{
    double value;
    double slope;
};

inline LangevinPoint langevin (double x) noexcept
{
    constexpr double seriesLimit = 1e-6;
    if (std::abs (x) < seriesLimit)
        return { x / 3.0, 1.0 / 3.0 };
    const double cothX = 1.0 / std::tanh (x);
    return { cothX - 1.0 / x, 1.0 - cothX * cothX + 1.0 / (x * x) };
}

struct LangevinPair
{
    lanes::Double2 value;
    lanes::Double2 slope;
};
