#pragma once

namespace pccn
{
// t - a * y, returning t itself when the product is +-0 and t is not zero:
// subtracting +-0 from a non-zero t gives t exactly (from a zero t it could
// flip the sign, so then it is subtracted). A non-finite y gives a NaN
// product and is always subtracted. In the triangular solves this lets the
// processor work on rows that do not depend on one another at the same time
// instead of waiting for zero terms.
inline double subtractProduct (double t, double a, double y) noexcept
{
    const double product = a * y;
    if (product == 0.0 && t != 0.0)
        return t;
    return t - product;
}
} // namespace pccn
