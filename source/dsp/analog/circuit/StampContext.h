#pragma once

#include "DenseMatrix.h"

namespace pccn
{
// What the solver hands to every stamp: the matrices and vectors the pass fills
// (null when the pass does not fill or read one). Matrices are square with one
// row per node voltage and branch current.
struct StampContext
{
    DenseMatrix* G = nullptr;   // linear conductances
    DenseMatrix* C = nullptr;   // linear capacitances
    double* b = nullptr;        // source vector
    DenseMatrix* Gnl = nullptr; // Newton companion conductances (Jacobian)
    DenseMatrix* Cnl = nullptr; // Newton companion capacitances
    double* inl = nullptr;      // Newton companion currents
    const double* x = nullptr;  // present solution estimate
    int nodeCount = 0;
    double dt = 0.0;
    int componentIndex = -1;    // stamping component's index, -1 when none
    double sourceOffset = 0.0;  // that component's input slot
    bool useSourceOffset = false;
};

// Adds g between nodes a and b (0 = ground): +g on both diagonals, -g on the
// two couplings; rows and columns of ground are skipped.
inline void stampTwoTerminal (DenseMatrix& m, int a, int b, double g) noexcept
{
    if (a >= 1)
        m (a - 1, a - 1) += g;
    if (b >= 1)
        m (b - 1, b - 1) += g;
    if (a >= 1 && b >= 1)
    {
        m (a - 1, b - 1) -= g;
        m (b - 1, a - 1) -= g;
    }
}

// Voltage of a node (0 = ground) in the solution x.
inline double nodeVoltageIn (const double* x, int node) noexcept
{
    return node >= 1 ? x[node - 1] : 0.0;
}
} // namespace pccn
