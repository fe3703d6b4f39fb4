#pragma once

#include "DenseMatrix.h"

#include <vector>

namespace pccn
{
// Pivots smaller than this count as zero: the matrix is singular.
inline constexpr double singularPivot = 1e-30;

// In-place LU factorisation with partial pivoting of the square matrix a;
// `permutation` receives the row order. Returns false on a zero pivot.
bool factorDenseLu (DenseMatrix& a, std::vector<int>& permutation) noexcept;

// Solves with the factors of factorDenseLu: result = A^-1 rhs.
void solveDenseLu (const DenseMatrix& factors, const std::vector<int>& permutation,
                   const std::vector<double>& rhs, std::vector<double>& result) noexcept;
} // namespace pccn
