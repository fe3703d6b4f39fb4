#include "BandedLu.h"

#include "DenseLu.h"

#include <algorithm>
#include <cmath>

namespace pccn
{
bool factorBandedLu (DenseMatrix& a, int halfBandwidth) noexcept
{
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
    {
        const double* pivot = a.row (i);
        if (std::abs (pivot[i]) < singularPivot)
            return false;
        const int bandEnd = std::min (n, i + halfBandwidth + 1);
        for (int j = i + 1; j < bandEnd; ++j)
        {
            double* row = a.row (j);
            if (std::abs (row[i]) < singularPivot)
                continue;
            const double factor = row[i] / pivot[i];
            row[i] = factor;
            for (int k = i + 1; k < bandEnd; ++k)
                row[k] -= factor * pivot[k];
        }
    }
    return true;
}

void solveBandedLu (const DenseMatrix& factors, int halfBandwidth, std::vector<double>& y) noexcept
{
    const int n = factors.rows;
    for (int k = 0; k < n; ++k)
    {
        const double* row = factors.row (k);
        for (int j = std::max (0, k - halfBandwidth); j < k; ++j)
            y[static_cast<size_t> (k)] -= row[j] * y[static_cast<size_t> (j)];
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.row (i);
        const int bandEnd = std::min (n, i + halfBandwidth + 1);
        for (int k = i + 1; k < bandEnd; ++k)
            y[static_cast<size_t> (i)] -= row[k] * y[static_cast<size_t> (k)];
        y[static_cast<size_t> (i)] /= row[i];
    }
}
} // namespace pccn
