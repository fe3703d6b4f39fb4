#pragma once

#include "dsp/TwoLanes.h"

#include <cmath>

// The Langevin function L(x) = coth(x) - 1/x, the anhysteretic curve of a
// magnetic core, with its slope L'(x) = 1 - coth^2(x) + 1/x^2.
//
// Both are differences of nearly equal terms near x = 0, so they are
// evaluated in double: in float, coth(x) and 1/x round to the same value for
// |x| below about 1e-4 and the slope comes out as 0 or as thousands instead
// of 1/3. Below the series limit the first series terms take over.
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

// langevin for two arguments, lane by lane exactly as above.
inline LangevinPair langevin (lanes::Double2 x) noexcept
{
    using lanes::Double2;
    constexpr double seriesLimit = 1e-6;
    const lanes::Mask2 series = lanes::abs (x) < seriesLimit;
    const Double2 seriesValue = x / 3.0, seriesSlope = lanes::both (1.0 / 3.0);
    if (lanes::all (series))
        return { seriesValue, seriesSlope };
    // A series lane may divide by 0 here; its result is not used.
    const Double2 cothX = 1.0 / Double2 { std::tanh (x[0]), std::tanh (x[1]) };
    const Double2 value = cothX - 1.0 / x, slope = 1.0 - cothX * cothX + 1.0 / (x * x);
    return { lanes::select (series, seriesValue, value), lanes::select (series, seriesSlope, slope) };
}
