// The LU factorisations and solves leave out work on exact zeros and run the
// common half bandwidths through compile-time code; both must give the bits
// of the plain loops. Checked on band and dense systems with zero couplings,
// negative values and signed zeros in the right-hand side, for every half
// bandwidth from 1 to 8 (the compile-time ones and the general path).
#include "dsp/analog/circuit/BandedLu.h"
#include "dsp/analog/circuit/DenseLu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace pccn;

// Deterministic values in -1 .. 1, with every fourth one exactly zero.
struct Values
{
    uint32_t state = 12345u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        if (state % 4u == 0u)
            return 0.0;
        return static_cast<double> (state >> 8) / 8388608.0 - 1.0;
    }
};

bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

// Right-hand side with negative values and a -0 in every fifth row.
std::vector<double> rightHandSide (int n, Values& values)
{
    std::vector<double> rhs (static_cast<size_t> (n));
    for (size_t i = 0; i < rhs.size(); ++i)
        rhs[i] = i % 5 == 0 ? -0.0 : values.next();
    return rhs;
}

// The plain banded factorisation and solve on a full square matrix.
void plainBandedSolve (DenseMatrix& a, int bandwidth, std::vector<double>& y)
{
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
    {
        const int bandEnd = std::min (n, i + bandwidth + 1);
        for (int j = i + 1; j < bandEnd; ++j)
        {
            if (std::abs (a (j, i)) < singularPivot)
                continue;
            const double factor = a (j, i) / a (i, i);
            a (j, i) = factor;
            for (int k = i + 1; k < bandEnd; ++k)
                a (j, k) -= factor * a (i, k);
        }
    }
    for (int k = 0; k < n; ++k)
        for (int j = std::max (0, k - bandwidth); j < k; ++j)
            y[static_cast<size_t> (k)] -= a (k, j) * y[static_cast<size_t> (j)];
    for (int i = n - 1; i >= 0; --i)
    {
        for (int k = i + 1; k < std::min (n, i + bandwidth + 1); ++k)
            y[static_cast<size_t> (i)] -= a (i, k) * y[static_cast<size_t> (k)];
        y[static_cast<size_t> (i)] /= a (i, i);
    }
}

TEST (LuExactness, BandedSolveMatchesThePlainLoopsForEveryHalfBandwidth)
{
    constexpr int n = 20, decoupled = 10;
    for (int bandwidth = 1; bandwidth <= 8; ++bandwidth)
    {
        Values values;
        DenseMatrix full;
        full.resize (n, n);
        BandMatrix band;
        band.resize (n, bandwidth);
        for (int i = 0; i < n; ++i)
        {
            for (int j = std::max (0, i - bandwidth); j < std::min (n, i + bandwidth + 1); ++j)
            {
                // Row `decoupled` has no couplings: with its -0 right-hand
                // side its result keeps a sign of zero that a skipped product
                // must not flip.
                const double v = i == j ? 4.0 + values.next() : i == decoupled ? 0.0 : values.next();
                full (i, j) = v;
                band (i, j) = v;
            }
        }
        const std::vector<double> rhs = rightHandSide (n, values);
        std::vector<double> expected = rhs, solved = rhs;
        DenseMatrix original = full;
        plainBandedSolve (full, bandwidth, expected);
        ASSERT_TRUE (factorBandedLu (band)) << "half bandwidth " << bandwidth;
        solveBandedLu (band, solved);
        EXPECT_TRUE (sameBits (solved, expected)) << "half bandwidth " << bandwidth;
        for (int i = 0; i < n; ++i) // and it is a solution
        {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += original (i, j) * solved[static_cast<size_t> (j)];
            EXPECT_NEAR (sum, rhs[static_cast<size_t> (i)], 1e-12) << "half bandwidth " << bandwidth << ", row " << i;
        }
    }
}

TEST (LuExactness, DenseFactorisationAndSolveSkippingZeroWorkKeepEveryBit)
{
    constexpr int n = 12;
    Values values;
    DenseMatrix a;
    a.resize (n, n);
    for (double& v : a.values)
        v = values.next() * (values.next() == 0.0 ? 0.0 : 1.0); // about half zeros, no -0
    for (int i = 0; i < n; ++i)
        a (i, (i * 5) % n) += 3.0; // a permuted dominant entry: needs pivoting
    for (int j = 0; j < n; ++j) // row 5 couples to nothing (its -0 must stay)
        a (5, j) = j == 1 ? 3.0 : 0.0;
    const std::vector<double> rhs = rightHandSide (n, values);

    DenseMatrix kept = a, skipped = a;
    std::vector<int> keptOrder (n), skippedOrder (n);
    ASSERT_TRUE (factorDenseLu (kept, keptOrder, ZeroWork::keep));
    ASSERT_TRUE (factorDenseLu (skipped, skippedOrder, ZeroWork::skip));
    EXPECT_TRUE (sameBits (skipped.values, kept.values));
    EXPECT_EQ (skippedOrder, keptOrder);

    // The plain substitution on the kept factors.
    std::vector<double> expected (n), solved (n);
    for (int i = 0; i < n; ++i)
        expected[static_cast<size_t> (i)] = rhs[static_cast<size_t> (keptOrder[static_cast<size_t> (i)])];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            expected[static_cast<size_t> (i)] -= kept (i, j) * expected[static_cast<size_t> (j)];
    for (int i = n - 1; i >= 0; --i)
    {
        for (int j = i + 1; j < n; ++j)
            expected[static_cast<size_t> (i)] -= kept (i, j) * expected[static_cast<size_t> (j)];
        expected[static_cast<size_t> (i)] /= kept (i, i);
    }
    solveDenseLu (skipped, skippedOrder, rhs, solved);
    EXPECT_TRUE (sameBits (solved, expected));
}
} // namespace
