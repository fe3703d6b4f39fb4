#include "DenseLu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace pccn
{
namespace
{
// Largest matrix whose pivot-row columns fit the list on the stack.
constexpr int maxSkippingSize = 64;

// Eliminates column i below the pivot row i, updating only the pivot row's
// non-zero columns (all of them under a non-finite factor) and leaving out
// rows of zero factor when those columns are finite.
void eliminateSkippingZeros (DenseMatrix& a, int i) noexcept
{
    const int n = a.rows;
    const double* pivot = a.row (i);
    std::array<int, maxSkippingSize> columns;
    int count = 0;
    bool pivotRowFinite = true;
    for (int l = i + 1; l < n; ++l)
    {
        if (pivot[l] != 0.0)
        {
            columns[static_cast<size_t> (count++)] = l;
            pivotRowFinite = pivotRowFinite && std::isfinite (pivot[l]);
        }
    }
    for (int k = i + 1; k < n; ++k)
    {
        double* row = a.row (k);
        row[i] /= pivot[i];
        const double factor = row[i];
        if (! std::isfinite (factor))
        {
            for (int l = i + 1; l < n; ++l)
                row[l] -= factor * pivot[l];
        }
        else if (factor != 0.0 || ! pivotRowFinite)
        {
            for (int c = 0; c < count; ++c)
                row[columns[static_cast<size_t> (c)]] -= factor * pivot[columns[static_cast<size_t> (c)]];
        }
    }
}
} // namespace

bool factorDenseLu (DenseMatrix& a, std::vector<int>& permutation, ZeroWork zeroWork) noexcept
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
        if (zeroWork == ZeroWork::skip && n <= maxSkippingSize)
        {
            eliminateSkippingZeros (a, i);
            continue;
        }
        for (int k = i + 1; k < n; ++k)
        {
            double* row = a.row (k);
            row[i] /= pivot[i];
            const double factor = row[i];
            for (int l = i + 1; l < n; ++l)
                row[l] -= factor * pivot[l];
        }
    }
    return true;
}

namespace
{
// Forward and back substitution as written.
void substitute (const DenseMatrix& factors, double* y) noexcept
{
    const int n = factors.rows;
    for (int i = 0; i < n; ++i)
    {
        const double* row = factors.row (i);
        double t = y[i];
        for (int j = 0; j < i; ++j)
            t -= row[j] * y[j];
        y[i] = t;
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.row (i);
        double t = y[i];
        for (int j = i + 1; j < n; ++j)
            t -= row[j] * y[j];
        y[i] = t / row[i];
    }
}

// t minus row[j] * y[j] over columns first .. end - 1, leaving out the zero
// coefficients. With finite y a left-out term is +-0, which changes a
// non-zero t not at all and a zero t at most in its sign; a later non-zero
// term then gives the same result from either zero. So the sum differs from
// the plain one only when it ends at zero, and then it is redone in full.
double subtractRow (const double* row, const double* y, int first, int end, double t,
                    std::array<int, maxSkippingSize>& columns) noexcept
{
    int count = 0;
    for (int j = first; j < end; ++j)
    {
        columns[static_cast<size_t> (count)] = j;
        count += row[j] != 0.0;
    }
    double sum = t;
    for (int c = 0; c < count; ++c)
    {
        const int j = columns[static_cast<size_t> (c)];
        sum -= row[j] * y[j];
    }
    if (sum != 0.0)
        return sum;
    for (int j = first; j < end; ++j)
        t -= row[j] * y[j];
    return t;
}

// The substitution with subtractRow; false (and y unusable) when a result is
// not finite, since left-out terms are only +-0 for finite results.
bool substituteSkippingZeros (const DenseMatrix& factors, double* y) noexcept
{
    const int n = factors.rows;
    std::array<int, maxSkippingSize> columns;
    bool finite = true;
    for (int i = 0; i < n; ++i)
    {
        y[i] = subtractRow (factors.row (i), y, 0, i, y[i], columns);
        finite = finite && std::isfinite (y[i]);
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.row (i);
        y[i] = subtractRow (row, y, i + 1, n, y[i], columns) / row[i];
        finite = finite && std::isfinite (y[i]);
    }
    return finite;
}
} // namespace

void solveDenseLu (const DenseMatrix& factors, const std::vector<int>& permutation,
                   const std::vector<double>& rhs, std::vector<double>& result) noexcept
{
    const int n = factors.rows;
    auto permuteInto = [&] {
        for (int i = 0; i < n; ++i)
            result[static_cast<size_t> (i)] = rhs[static_cast<size_t> (permutation[static_cast<size_t> (i)])];
    };
    permuteInto();
    if (n <= maxSkippingSize && substituteSkippingZeros (factors, result.data()))
        return;
    permuteInto();
    substitute (factors, result.data());
}
} // namespace pccn
