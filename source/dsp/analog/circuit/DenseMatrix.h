/*
 * Holds a matrix of doubles in one row-major vector. resize sets the shape and zeroes all storage,
 * clear zeroes it and keeps the shape, and element access and row pointers index row * columns +
 * column without bounds checks.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pccn
{
// Square or rectangular matrix of doubles, row-major; the column count is also
// the row stride.
struct DenseMatrix
{
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<double> values;

    void resize (int rowCount, int columnCount)
    {
        rows = rowCount;
        columns = columnCount;
        // Every resize discards the old values, even when the shape is unchanged. The product is
        // taken in size_t so a large shape does not overflow int.
        values.assign (static_cast<size_t> (rowCount) * static_cast<size_t> (columnCount), 0.0);
    }
    void clear() noexcept { std::fill (values.begin(), values.end(), 0.0); }

    double& operator() (int row, int column) noexcept
    {
        return values[static_cast<size_t> (row) * static_cast<size_t> (columns) + static_cast<size_t> (column)];
    }
    double operator() (int row, int column) const noexcept
    {
        return values[static_cast<size_t> (row) * static_cast<size_t> (columns) + static_cast<size_t> (column)];
    }
    // Consecutive rows are `columns` entries apart.
    double* row (int r) noexcept { return values.data() + static_cast<size_t> (r) * static_cast<size_t> (columns); }
    const double* row (int r) const noexcept { return values.data() + static_cast<size_t> (r) * static_cast<size_t> (columns); }
};
} // namespace pccn
