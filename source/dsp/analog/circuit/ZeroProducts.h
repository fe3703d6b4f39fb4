#pragma once

#include <cmath>

namespace pccn
{
// t - a * y, leaving out the product when it cannot change t: with a == 0 and
// a finite y it is +-0, and subtracting +-0 from a non-zero t returns t
// exactly (from a zero t it could flip the sign, so then it is subtracted).
// In the triangular solves this lets the processor work on rows that do not
// depend on one another at the same time instead of waiting for zero terms.
inline double subtractProduct (double t, double a, double y) noexcept
{
    if (a == 0.0 && t != 0.0 && std::isfinite (y))
        return t;
    return t - a * y;
}
} // namespace pccn
