#include "BandedLu.h"

#include "DenseLu.h"
#include "ZeroProducts.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace pccn
{
namespace
{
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

namespace
{
// Forward and back substitution for a half bandwidth fixed at compile time.
// The last `bandwidth` results stay in a local window, so the values the next
// row needs come from registers instead of from the stores just made. Only
// the first rows (forward) and the last rows (back) reach past the matrix
// edge, so only they check for it.
template <int bandwidth>
void solveFixedBand (const double* values, int n, double* y) noexcept
{
    constexpr int width = 2 * bandwidth + 1;
    double recent[bandwidth + 1] {}; // recent[s]: the result s rows back
    auto keep = [&recent] (double t) {
        for (int s = bandwidth; s >= 2; --s)
            recent[s] = recent[s - 1];
        recent[1] = t;
    };
    const int edgeRows = std::min (bandwidth, n);

    for (int k = 0; k < edgeRows; ++k)
    {
        const double* row = values + k * width + bandwidth; // row[c] = (k, k + c)
        double t = y[k];
        for (int s = bandwidth; s >= 1; --s)
            if (k - s >= 0)
                t = subtractProduct (t, row[-s], recent[s]);
        keep (t);
        y[k] = t;
    }
    for (int k = edgeRows; k < n; ++k)
    {
        const double* row = values + k * width + bandwidth;
        double t = y[k];
        for (int s = bandwidth; s >= 1; --s)
            t = subtractProduct (t, row[-s], recent[s]);
        keep (t);
        y[k] = t;
    }

    for (int i = n - 1; i >= n - edgeRows; --i)
    {
        const double* row = values + i * width + bandwidth;
        double t = y[i];
        for (int c = 1; c <= bandwidth; ++c)
            if (i + c < n)
                t = subtractProduct (t, row[c], recent[c]);
        t /= row[0];
        keep (t);
        y[i] = t;
    }
    for (int i = n - edgeRows - 1; i >= 0; --i)
    {
        const double* row = values + i * width + bandwidth;
        double t = y[i];
        for (int c = 1; c <= bandwidth; ++c)
            t = subtractProduct (t, row[c], recent[c]);
        t /= row[0];
        keep (t);
        y[i] = t;
    }
}

// The same for any half bandwidth, reading earlier results back from y.
void solveAnyBand (const double* values, int n, int bandwidth, double* y) noexcept
{
    const int width = 2 * bandwidth + 1;
    for (int k = 0; k < n; ++k)
    {
        const double* row = values + k * width + bandwidth;
        double t = y[k];
        for (int j = std::max (0, k - bandwidth); j < k; ++j)
            t = subtractProduct (t, row[j - k], y[j]);
        y[k] = t;
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = values + i * width + bandwidth;
        const int bandEnd = std::min (n, i + bandwidth + 1);
        double t = y[i];
        for (int k = i + 1; k < bandEnd; ++k)
            t = subtractProduct (t, row[k - i], y[k]);
        y[i] = t / row[0];
    }
}
} // namespace

void solveBandedLu (const BandMatrix& factors, std::vector<double>& y) noexcept
{
    const double* v = factors.values.data();
    const int n = factors.size;
    switch (factors.halfBandwidth)
    {
        case 1: return solveFixedBand<1> (v, n, y.data());
        case 2: return solveFixedBand<2> (v, n, y.data());
        case 3: return solveFixedBand<3> (v, n, y.data());
        case 4: return solveFixedBand<4> (v, n, y.data());
        case 5: return solveFixedBand<5> (v, n, y.data());
        case 6: return solveFixedBand<6> (v, n, y.data());
        default: return solveAnyBand (v, n, factors.halfBandwidth, y.data());
    }
}
} // namespace pccn
