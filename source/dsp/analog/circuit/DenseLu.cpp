#include "DenseLu.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pccn
{
bool factorDenseLu (DenseMatrix& a, std::vector<int>& permutation, ZeroMultiplierRows zeroRows) noexcept
{
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
        permutation[static_cast<size_t> (i)] = i;

    for (int i = 0; i < n; ++i)
    {
        int pivotRow = i;
        double largest = std::abs (a (i, i));
        for (int p = i + 1; p < n; ++p)
        {
            if (std::abs (a (p, i)) > largest)
            {
                largest = std::abs (a (p, i));
                pivotRow = p;
            }
        }
        if (largest < singularPivot)
            return false;
        if (pivotRow != i)
        {
            std::swap_ranges (a.row (i), a.row (i) + n, a.row (pivotRow));
            std::swap (permutation[static_cast<size_t> (i)], permutation[static_cast<size_t> (pivotRow)]);
        }
        const double* pivot = a.row (i);
        const bool skipZeroRows = zeroRows == ZeroMultiplierRows::skip
                               && std::all_of (pivot + i + 1, pivot + n, [] (double v) { return std::isfinite (v); });
        for (int k = i + 1; k < n; ++k)
        {
            double* row = a.row (k);
            row[i] /= pivot[i];
            const double factor = row[i];
            if (factor == 0.0 && skipZeroRows)
                continue;
            for (int l = i + 1; l < n; ++l)
                row[l] -= factor * pivot[l];
        }
    }
    return true;
}

void solveDenseLu (const DenseMatrix& factors, const std::vector<int>& permutation,
                   const std::vector<double>& rhs, std::vector<double>& result) noexcept
{
    const int n = factors.rows;
    for (int i = 0; i < n; ++i)
        result[static_cast<size_t> (i)] = rhs[static_cast<size_t> (permutation[static_cast<size_t> (i)])];
    for (int i = 0; i < n; ++i)
    {
        const double* row = factors.row (i);
        for (int j = 0; j < i; ++j)
            result[static_cast<size_t> (i)] -= row[j] * result[static_cast<size_t> (j)];
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.row (i);
        for (int j = i + 1; j < n; ++j)
            result[static_cast<size_t> (i)] -= row[j] * result[static_cast<size_t> (j)];
        result[static_cast<size_t> (i)] /= row[i];
    }
}
} // namespace pccn
