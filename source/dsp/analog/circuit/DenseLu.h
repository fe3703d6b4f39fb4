#pragma once

#include "DenseMatrix.h"

#include <vector>

namespace pccn
{
// Pivots smaller than this count as zero: the matrix is singular.
inline constexpr double singularPivot = 1e-30;

// How much of the elimination the factorisation may leave out.
enum class ZeroWork
{
    // Every row below a pivot is updated in full, as written.
    keep,
    // Leaves out the updates that subtract factor * 0 = +-0, which changes no
    // bit when the matrix holds no -0 (they then subtract from +0 or from a
    // non-zero): columns where the pivot row is 0 under a finite factor, and
    // whole rows of zero factor under a finite pivot row.
    skip
};

// In-place LU factorisation with partial pivoting of the square matrix a;
// `permutation` receives the row order. Returns false on a zero pivot.
bool factorDenseLu (DenseMatrix& a, std::vector<int>& permutation,
                    ZeroWork zeroWork = ZeroWork::keep) noexcept;

// Solves with the factors of factorDenseLu: result = A^-1 rhs.
void solveDenseLu (const DenseMatrix& factors, const std::vector<int>& permutation,
                   const std::vector<double>& rhs, std::vector<double>& result) noexcept;
} // namespace pccn
