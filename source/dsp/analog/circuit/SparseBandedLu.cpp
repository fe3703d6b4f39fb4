/*
 * analyse builds the symbolic elimination of a band pattern, and factor replays only the listed
 * row updates on a numeric matrix. analyse must run first, on a pattern with the same band layout
 * as the matrices later factored. factor reads the pivots, rows and columns lists in the order
 * analyse appended them.
 */
#include "SparseBandedLu.h"

#include "DenseLu.h"

#include <algorithm>
#include <cmath>

namespace pccn
{
void SparseBandedLu::analyse (const DenseMatrix& pattern, int halfBandwidth)
{
    const int n = pattern.rows;
    std::vector<bool> nonZero (static_cast<size_t> (n) * static_cast<size_t> (n), false);
    // Row-major flags over the n*n grid; only entries within halfBandwidth of the diagonal start
    // out set.
    auto at = [n, &nonZero] (int i, int j) { return nonZero[static_cast<size_t> (i * n + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = std::max (0, i - halfBandwidth); j < std::min (n, i + halfBandwidth + 1); ++j)
            if (pattern (i, j) != 0.0)
                at (i, j) = true;

    pivots.clear();
    rows.clear();
    columns.clear();
    for (int i = 0; i < n; ++i)
    {
        const int bandEnd = std::min (n, i + halfBandwidth + 1);
        for (int k = i + 1; k < bandEnd; ++k)
            if (at (i, k))
                columns.push_back (k);
        for (int j = i + 1; j < bandEnd; ++j)
        {
            if (! at (j, i))
                continue;
            rows.push_back (j);
            // Row j gains every column the pivot row holds right of i, so later pivots see the
            // fill-in. The column stays inside row j's band because j > i.
            for (int k = i + 1; k < bandEnd; ++k)
                if (at (i, k))
                    at (j, k) = true; // fill-in
        }
        // Stores where pivot i's ranges end. The lists only grow, so the previous pivot's ends are
        // this pivot's begins.
        pivots.push_back ({ static_cast<int32_t> (rows.size()), static_cast<int32_t> (columns.size()) });
    }

    filled.clear();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (at (i, j) || i == j)
                filled.push_back (i * n + j);
}

SparseBandedLu::Result SparseBandedLu::factor (DenseMatrix& a) const noexcept
{
    int32_t rowsBegin = 0, columnsBegin = 0;
    for (size_t i = 0; i < pivots.size(); ++i)
    {
        const double* pivot = a.row (static_cast<int> (i));
        if (std::abs (pivot[i]) < singularPivot)
            return Result::zeroPivot;
        const auto [rowsEnd, columnsEnd] = pivots[i];
        for (int32_t e = rowsBegin; e < rowsEnd; ++e)
        {
            double* row = a.row (rows[static_cast<size_t> (e)]);
            // An entry below singularPivot counts as a zero multiplier: the row is left as it
            // stood, that entry included.
            if (std::abs (row[i]) < singularPivot)
                continue;
            const double factor = row[i] / pivot[i];
            if (! std::isfinite (factor))
                return Result::needsPlainFactor;
            row[i] = factor;
            for (int32_t c = columnsBegin; c < columnsEnd; ++c)
            {
                const int32_t k = columns[static_cast<size_t> (c)];
                row[k] -= factor * pivot[k];
            }
        }
        rowsBegin = rowsEnd;
        columnsBegin = columnsEnd;
    }
    return Result::factored;
}
} // namespace pccn
