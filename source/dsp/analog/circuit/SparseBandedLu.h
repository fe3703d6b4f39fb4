#pragma once

#include "DenseMatrix.h"

#include <cstdint>
#include <vector>

namespace pccn
{
// factorBandedLu restricted to the entries that can be non-zero: the symbolic
// elimination of a band pattern, done once, lists for every pivot the rows it
// eliminates and the columns it updates. Leaving out the rest changes no bit:
// there the plain factorisation either skips the row (a zero multiplier) or
// subtracts factor * 0 = +-0 from an entry that is +0 or non-zero, which keeps
// it, provided the factor is finite and the matrix holds no -0 that could turn
// into +0. A non-finite factor therefore ends the factorisation with
// `needsPlainFactor`.
class SparseBandedLu
{
public:
    enum class Result { factored, zeroPivot, needsPlainFactor };

    // `pattern`: square, non-zero where the band-ordered matrix can be non-zero.
    void analyse (const DenseMatrix& pattern, int halfBandwidth);
    // Flat indices of the entries the factorisation reads or writes (the
    // pattern and its fill-in), row by row; all others must hold +0.
    const std::vector<int32_t>& entries() const noexcept { return filled; }

    Result factor (DenseMatrix& a) const noexcept;

private:
    struct Pivot { int32_t rowsEnd, columnsEnd; }; // ends of its ranges in the lists
    std::vector<Pivot> pivots;
    std::vector<int32_t> rows, columns, filled;
};
} // namespace pccn
