#pragma once

#include "DenseMatrix.h"

#include <vector>

namespace pccn
{
// In-place LU factorisation without pivoting of a matrix whose non-zeros lie
// within `halfBandwidth` of the diagonal. Returns false on a zero pivot.
bool factorBandedLu (DenseMatrix& a, int halfBandwidth) noexcept;

// Solves in place with the factors of factorBandedLu.
void solveBandedLu (const DenseMatrix& factors, int halfBandwidth, std::vector<double>& vector) noexcept;
} // namespace pccn
