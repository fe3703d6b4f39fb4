#include "BandedLu.h"

#include "DenseLu.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace pccn
{
namespace
{
// t - a * y, leaving out the product when it cannot change t: with a == 0 and
// a finite y it is +-0, and subtracting +-0 from a non-zero t returns t
// exactly. Leaving out the zero couplings of the band lets the processor work
// on rows that do not depend on one another at the same time.
inline double subtractProduct (double t, double a, double y) noexcept
{
    if (a == 0.0 && t != 0.0 && std::isfinite (y))
        return t;
    return t - a * y;
}

// The factorisation for a half bandwidth given as an int or, for the common
// small ones, as a compile-time constant (so the row updates unroll).
template <class HalfBandwidth>
bool factorBand (double* values, int n, HalfBandwidth bandwidth) noexcept
{
    const int width = 2 * bandwidth + 1;
    for (int i = 0; i < n; ++i)
    {
        const double* pivot = values + i * width + bandwidth; // pivot[c] = (i, i + c)
        if (std::abs (pivot[0]) < singularPivot)
            return false;
        for (int s = 1; s <= bandwidth; ++s)
        {
            double* row = values + (i + s) * width + bandwidth - s; // row[c] = (i + s, i + c)
            if (std::abs (row[0]) < singularPivot)
                continue; // also every padding row
            const double factor = row[0] / pivot[0];
            row[0] = factor;
            for (int c = 1; c <= bandwidth; ++c)
                row[c] -= factor * pivot[c];
        }
    }
    return true;
}

template <int bandwidth>
using Fixed = std::integral_constant<int, bandwidth>;
} // namespace

bool factorBandedLu (BandMatrix& a) noexcept
{
    double* v = a.values.data();
    switch (a.halfBandwidth)
    {
        case 1: return factorBand (v, a.size, Fixed<1> {});
        case 2: return factorBand (v, a.size, Fixed<2> {});
        case 3: return factorBand (v, a.size, Fixed<3> {});
        case 4: return factorBand (v, a.size, Fixed<4> {});
        case 5: return factorBand (v, a.size, Fixed<5> {});
        case 6: return factorBand (v, a.size, Fixed<6> {});
        default: return factorBand (v, a.size, a.halfBandwidth);
    }
}

void solveBandedLu (const BandMatrix& factors, std::vector<double>& y) noexcept
{
    const int n = factors.size;
    const int bandwidth = factors.halfBandwidth;
    for (int k = 0; k < n; ++k)
    {
        const double* row = factors.values.data() + factors.indexOf (k, k); // row[c] = (k, k + c)
        double t = y[static_cast<size_t> (k)];
        for (int j = std::max (0, k - bandwidth); j < k; ++j)
            t = subtractProduct (t, row[j - k], y[static_cast<size_t> (j)]);
        y[static_cast<size_t> (k)] = t;
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.values.data() + factors.indexOf (i, i);
        const int bandEnd = std::min (n, i + bandwidth + 1);
        double t = y[static_cast<size_t> (i)];
        for (int k = i + 1; k < bandEnd; ++k)
            t = subtractProduct (t, row[k - i], y[static_cast<size_t> (k)]);
        y[static_cast<size_t> (i)] = t / row[0];
    }
}
} // namespace pccn
