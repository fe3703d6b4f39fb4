#pragma once

#include <cstddef>
#include <vector>

namespace pccn
{
// Square matrix of size n stored by its band: row i keeps columns
// i - halfBandwidth .. i + halfBandwidth (entry (i, j) at
// i * width + j - i + halfBandwidth), and halfBandwidth zero rows follow the
// last one, so that the factorisation runs every band to its full length.
// Slots outside the matrix hold +0.
struct BandMatrix
{
    int size = 0;
    int halfBandwidth = 0;
    int width = 1; // 2 * halfBandwidth + 1
    std::vector<double> values;

    void resize (int n, int bandwidth)
    {
        size = n;
        halfBandwidth = bandwidth;
        width = 2 * bandwidth + 1;
        values.assign (static_cast<std::size_t> ((n + bandwidth) * width), 0.0);
    }
    int indexOf (int row, int column) const noexcept { return row * width + column - row + halfBandwidth; }
    double& operator() (int row, int column) noexcept { return values[static_cast<std::size_t> (indexOf (row, column))]; }
    double operator() (int row, int column) const noexcept { return values[static_cast<std::size_t> (indexOf (row, column))]; }
};

// In-place LU factorisation without pivoting. Rows whose multiplier is below
// the singular-pivot threshold are left as they are. Returns false on a zero
// pivot. Writes the padding slots right of the matrix; they are not read again.
bool factorBandedLu (BandMatrix& a) noexcept;

// Solves in place with the factors of factorBandedLu.
void solveBandedLu (const BandMatrix& factors, std::vector<double>& vector) noexcept;
} // namespace pccn
