#pragma once

#include "DenseMatrix.h"

#include <vector>

namespace pccn
{
// Pivots smaller than this count as zero: the matrix is singular.
inline constexpr double singularPivot = 1e-30;

// What the factorisation does with a row whose multiplier is exactly zero.
enum class ZeroMultiplierRows
{
    update,
    // Leaves the row as it is, which changes no bit when the matrix holds no
    // -0 (the update then subtracts +-0 from +0 or from a non-zero) and the
    // pivot row is finite; rows under a non-finite pivot row are updated.
    skip
};

// In-place LU factorisation with partial pivoting of the square matrix a;
// `permutation` receives the row order. Returns false on a zero pivot.
bool factorDenseLu (DenseMatrix& a, std::vector<int>& permutation,
                    ZeroMultiplierRows zeroRows = ZeroMultiplierRows::update) noexcept;

// Solves with the factors of factorDenseLu: result = A^-1 rhs.
void solveDenseLu (const DenseMatrix& factors, const std::vector<int>& permutation,
                   const std::vector<double>& rhs, std::vector<double>& result) noexcept;
} // namespace pccn
