#pragma once

// The circuit solver and table builders written plainly, step by step, as the
// reference that the optimised library code must reproduce bit for bit. Kept
// as it was before the library's solver was optimised; include it from one
// translation unit per program only (its functions are not inline).
#include "dsp/analog/tables/OpAmpTable.h"
#include "dsp/analog/tables/TableLookup.h"
#include "dsp/analog/tables/VcaTableSet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace literal
{
// ---- circuit/DenseMatrix.h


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
    double* row (int r) noexcept { return values.data() + static_cast<size_t> (r) * static_cast<size_t> (columns); }
    const double* row (int r) const noexcept { return values.data() + static_cast<size_t> (r) * static_cast<size_t> (columns); }
};
} // namespace pccn

// ---- circuit/StampContext.h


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

// ---- circuit/Component.h



namespace pccn
{
// A netlist element that writes (stamps) its share of the modified nodal
// analysis into the solver's matrices. Node 0 is ground.
class Component
{
public:
    Component (std::string componentName, int firstNode, int secondNode)
        : name (std::move (componentName)), nodeA (firstNode), nodeB (secondNode) {}
    virtual ~Component() = default;

    // Number of branch-current variables the component needs (0, 1 or 2).
    virtual int branchCount() const { return 0; }
    virtual bool isNonlinear() const { return false; }
    // Constant part: conductances into G, capacitances into C, sources into b.
    virtual void stampLinear (const StampContext& context, double time) = 0;
    // Newton companion model at the estimate context.x.
    virtual void stampNonlinear (const StampContext&) {}
    // Called with each accepted solution; for components with memory.
    virtual void acceptStep (const double* /*x*/, double /*dt*/) {}
    virtual void setNodeCount (int) {}

    int branchIndex[2] { -1, -1 }; // assigned by Circuit::addComponent
    std::string name;
    int nodeA; // for transistors: base
    int nodeB; // for transistors: collector
};
} // namespace pccn

// ---- circuit/BjtCompanion.h



namespace pccn
{
// Thermal voltage at room temperature; the model has no temperature dependence.
inline constexpr double thermalVoltage = 0.02585;

// Shared Ebers-Moll transport model with Early effect for both transistor
// polarities. polarity is +1 for NPN and -1 for PNP: a PNP reads its node
// voltages negated and injects its currents with the opposite sign, while its
// Jacobian entries are those of the mirrored NPN.
template <class Transistor>
void stampBjtCompanion (const Transistor& q, const StampContext& context, double polarity) noexcept
{
    const int nodes[3] { q.nodeA, q.nodeB, q.nodeE }; // base, collector, emitter
    const double vB = polarity * nodeVoltageIn (context.x, q.nodeA);
    const double vC = polarity * nodeVoltageIn (context.x, q.nodeB);
    const double vE = polarity * nodeVoltageIn (context.x, q.nodeE);

    // Clamping keeps exp() finite; beyond the limit each junction continues
    // as the tangent line of its exponential.
    const double vbe = std::min (vB - vE, q.junctionLimit);
    const double vbc = std::min (vB - vC, q.junctionLimit);
    const double eBE = std::exp (vbe / thermalVoltage);
    const double eBC = std::exp (vbc / thermalVoltage);
    const double forwardCurrent = q.saturationCurrent * (eBE - 1.0);
    const double reverseCurrent = q.saturationCurrent * (eBC - 1.0);
    // Lower bound keeps the output conductance positive far beyond the Early voltage.
    const double early = std::max (0.1, 1.0 - vbc / q.earlyVoltage);

    const double ib = forwardCurrent / q.betaF + reverseCurrent / q.betaR;
    const double ic = (forwardCurrent - reverseCurrent) * early - reverseCurrent / q.betaR;
    const double ie = -(ib + ic);
    const double gf = q.saturationCurrent * eBE / thermalVoltage;
    const double gr = q.saturationCurrent * eBC / thermalVoltage;

    const double current[3] { ib, ic, ie };
    const double dVbe[3] { gf / q.betaF, gf * early, -(gf * early + gf / q.betaF) };
    const double dVbc[3] { gr / q.betaR, -gr * early - gr / q.betaR, gr * early };

    if (q.transitTime > 0.0 && context.Cnl != nullptr)
        stampTwoTerminal (*context.Cnl, q.nodeA, q.nodeE, q.transitTime * gf);

    for (int t = 0; t < 3; ++t)
    {
        if (nodes[t] < 1)
            continue;
        const int row = nodes[t] - 1;
        const double g1 = dVbe[t];
        const double g2 = dVbc[t];
        if (context.Gnl != nullptr)
        {
            if (q.nodeA >= 1)
                (*context.Gnl) (row, q.nodeA - 1) += g1 + g2;
            if (q.nodeB >= 1)
                (*context.Gnl) (row, q.nodeB - 1) -= g2;
            if (q.nodeE >= 1)
                (*context.Gnl) (row, q.nodeE - 1) -= g1;
        }
        if (context.inl != nullptr)
        {
            const double companion = current[t] - g1 * vbe - g2 * vbc;
            if (polarity > 0.0)
                context.inl[row] -= companion;
            else
                context.inl[row] += companion;
        }
    }
}

// The constant junction capacitances of a transistor into C.
template <class Transistor>
void stampBjtCapacitances (const Transistor& q, const StampContext& context) noexcept
{
    if (context.C == nullptr)
        return;
    if (q.cbe > 0.0)
        stampTwoTerminal (*context.C, q.nodeA, q.nodeE, q.cbe);
    if (q.cbc > 0.0)
        stampTwoTerminal (*context.C, q.nodeA, q.nodeB, q.cbc);
}
} // namespace pccn

// ---- circuit/Resistor.h


namespace pccn
{
// Linear resistor between nodes A and B.
class Resistor : public Component
{
public:
    Resistor (std::string name, int a, int b, double resistanceOhm)
        : Component (std::move (name), a, b), value (resistanceOhm) {}

    void stampLinear (const StampContext& context, double time) override;

    double value; // ohm
};
} // namespace pccn

// ---- circuit/Resistor.cpp

namespace pccn
{
void Resistor::stampLinear (const StampContext& context, double)
{
    if (context.G != nullptr)
        stampTwoTerminal (*context.G, nodeA, nodeB, 1.0 / value);
}
} // namespace pccn

// ---- circuit/Capacitor.h


namespace pccn
{
// Linear capacitor between nodes A and B; the solver integrates it with
// backward Euler.
class Capacitor : public Component
{
public:
    Capacitor (std::string name, int a, int b, double capacitanceFarad)
        : Component (std::move (name), a, b), value (capacitanceFarad) {}

    void stampLinear (const StampContext& context, double time) override;

    double value; // farad
};
} // namespace pccn

// ---- circuit/Capacitor.cpp

namespace pccn
{
void Capacitor::stampLinear (const StampContext& context, double)
{
    if (context.C != nullptr)
        stampTwoTerminal (*context.C, nodeA, nodeB, value);
}
} // namespace pccn

// ---- circuit/VoltageSource.h


namespace pccn
{
// Ideal voltage source, node A positive, with one branch-current variable.
// Its input slot (the context's source offset) adds to the value, which is how
// a signal drives the circuit.
class VoltageSource : public Component
{
public:
    VoltageSource (std::string name, int a, int b, double volts)
        : Component (std::move (name), a, b), value (volts) {}

    int branchCount() const override { return 1; }
    void stampLinear (const StampContext& context, double time) override;

    double value; // volt
};
} // namespace pccn

// ---- circuit/VoltageSource.cpp

namespace pccn
{
void VoltageSource::stampLinear (const StampContext& context, double)
{
    const int k = context.nodeCount + branchIndex[0];
    if (context.G != nullptr)
    {
        if (nodeA >= 1)
        {
            (*context.G) (nodeA - 1, k) += 1.0;
            (*context.G) (k, nodeA - 1) += 1.0;
        }
        if (nodeB >= 1)
        {
            (*context.G) (nodeB - 1, k) -= 1.0;
            (*context.G) (k, nodeB - 1) -= 1.0;
        }
    }
    if (context.b != nullptr)
    {
        const bool offsetApplies = context.useSourceOffset && context.componentIndex >= 0;
        context.b[k] += value + (offsetApplies ? context.sourceOffset : 0.0);
    }
}
} // namespace pccn

// ---- circuit/NPN_BJT.h


namespace pccn
{
// NPN bipolar transistor: Ebers-Moll transport model with forward Early effect,
// optional constant junction capacitances and a diffusion capacitance from the
// transit time. Node A is the base, node B the collector.
class NPN_BJT : public Component
{
public:
    NPN_BJT (std::string name, int base, int collector, int emitter,
             double saturationCurrentAmp, double forwardBeta, double reverseBeta,
             double earlyVolts, double baseEmitterFarad, double baseCollectorFarad,
             double transitTimeSeconds, double junctionLimitVolts)
        : Component (std::move (name), base, collector), nodeE (emitter),
          saturationCurrent (saturationCurrentAmp), betaF (forwardBeta), betaR (reverseBeta),
          earlyVoltage (earlyVolts), cbe (baseEmitterFarad), cbc (baseCollectorFarad),
          transitTime (transitTimeSeconds), junctionLimit (junctionLimitVolts) {}

    bool isNonlinear() const override { return true; }
    void stampLinear (const StampContext& context, double time) override;
    void stampNonlinear (const StampContext& context) override;

    int nodeE;
    double saturationCurrent; // A
    double betaF;
    double betaR;
    double earlyVoltage;      // V
    double cbe;               // F, 0 = none
    double cbc;               // F, 0 = none
    double transitTime;       // s, 0 = none
    double junctionLimit;     // V, upper clamp of both junction voltages
};
} // namespace pccn

// ---- circuit/NPN_BJT.cpp


namespace pccn
{
void NPN_BJT::stampLinear (const StampContext& context, double)
{
    stampBjtCapacitances (*this, context);
}

void NPN_BJT::stampNonlinear (const StampContext& context)
{
    stampBjtCompanion (*this, context, +1.0);
}
} // namespace pccn

// ---- circuit/PNP_BJT.h


namespace pccn
{
// PNP bipolar transistor: Ebers-Moll transport model with forward Early effect,
// optional constant junction capacitances and a diffusion capacitance from the
// transit time. Node A is the base, node B the collector.
class PNP_BJT : public Component
{
public:
    PNP_BJT (std::string name, int base, int collector, int emitter,
             double saturationCurrentAmp, double forwardBeta, double reverseBeta,
             double earlyVolts, double baseEmitterFarad, double baseCollectorFarad,
             double transitTimeSeconds, double junctionLimitVolts)
        : Component (std::move (name), base, collector), nodeE (emitter),
          saturationCurrent (saturationCurrentAmp), betaF (forwardBeta), betaR (reverseBeta),
          earlyVoltage (earlyVolts), cbe (baseEmitterFarad), cbc (baseCollectorFarad),
          transitTime (transitTimeSeconds), junctionLimit (junctionLimitVolts) {}

    bool isNonlinear() const override { return true; }
    void stampLinear (const StampContext& context, double time) override;
    void stampNonlinear (const StampContext& context) override;

    int nodeE;
    double saturationCurrent; // A
    double betaF;
    double betaR;
    double earlyVoltage;      // V
    double cbe;               // F, 0 = none
    double cbc;               // F, 0 = none
    double transitTime;       // s, 0 = none
    double junctionLimit;     // V, upper clamp of both junction voltages
};
} // namespace pccn

// ---- circuit/PNP_BJT.cpp


namespace pccn
{
void PNP_BJT::stampLinear (const StampContext& context, double)
{
    stampBjtCapacitances (*this, context);
}

void PNP_BJT::stampNonlinear (const StampContext& context)
{
    stampBjtCompanion (*this, context, -1.0);
}
} // namespace pccn

// ---- circuit/DenseLu.h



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

// ---- circuit/DenseLu.cpp


namespace pccn
{
bool factorDenseLu (DenseMatrix& a, std::vector<int>& permutation) noexcept
{
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
        permutation[static_cast<size_t> (i)] = i;

    for (int i = 0; i < n; ++i)
    {
        int pivotRow = i;
        double largest = std::abs (a (i, i));
        for (int p = i + 1; p < n; ++p)
        {
            if (std::abs (a (p, i)) > largest)
            {
                largest = std::abs (a (p, i));
                pivotRow = p;
            }
        }
        if (largest < singularPivot)
            return false;
        if (pivotRow != i)
        {
            std::swap_ranges (a.row (i), a.row (i) + n, a.row (pivotRow));
            std::swap (permutation[static_cast<size_t> (i)], permutation[static_cast<size_t> (pivotRow)]);
        }
        const double* pivot = a.row (i);
        for (int k = i + 1; k < n; ++k)
        {
            double* row = a.row (k);
            row[i] /= pivot[i];
            const double factor = row[i];
            for (int l = i + 1; l < n; ++l)
                row[l] -= factor * pivot[l];
        }
    }
    return true;
}

void solveDenseLu (const DenseMatrix& factors, const std::vector<int>& permutation,
                   const std::vector<double>& rhs, std::vector<double>& result) noexcept
{
    const int n = factors.rows;
    for (int i = 0; i < n; ++i)
        result[static_cast<size_t> (i)] = rhs[static_cast<size_t> (permutation[static_cast<size_t> (i)])];
    for (int i = 0; i < n; ++i)
    {
        const double* row = factors.row (i);
        for (int j = 0; j < i; ++j)
            result[static_cast<size_t> (i)] -= row[j] * result[static_cast<size_t> (j)];
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.row (i);
        for (int j = i + 1; j < n; ++j)
            result[static_cast<size_t> (i)] -= row[j] * result[static_cast<size_t> (j)];
        result[static_cast<size_t> (i)] /= row[i];
    }
}
} // namespace pccn

// ---- circuit/BandOrder.h



namespace pccn
{
// Reverse Cuthill-McKee ordering of a structure matrix (non-zero = coupled):
// order[position] = variable, and the half bandwidth in that order.
struct BandOrder
{
    std::vector<int> order;
    std::vector<int> position; // inverse of order
    int bandwidth = 0;
};

BandOrder findBandOrder (const DenseMatrix& structure);
} // namespace pccn

// ---- circuit/BandOrder.cpp


namespace pccn
{
BandOrder findBandOrder (const DenseMatrix& structure)
{
    const int n = structure.rows;
    std::vector<std::vector<int>> neighbours (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (j != i && structure (i, j) != 0.0)
                neighbours[static_cast<size_t> (i)].push_back (j);
    auto degree = [&] (int v) { return neighbours[static_cast<size_t> (v)].size(); };

    BandOrder result;
    std::vector<bool> visited (static_cast<size_t> (n), false);
    while (static_cast<int> (result.order.size()) < n)
    {
        int start = -1;
        for (int v = 0; v < n; ++v)
            if (! visited[static_cast<size_t> (v)] && (start < 0 || degree (v) < degree (start)))
                start = v;
        std::deque<int> queue { start };
        visited[static_cast<size_t> (start)] = true;
        while (! queue.empty())
        {
            const int v = queue.front();
            queue.pop_front();
            result.order.push_back (v);
            std::vector<int> fresh;
            for (int w : neighbours[static_cast<size_t> (v)])
                if (! visited[static_cast<size_t> (w)])
                {
                    visited[static_cast<size_t> (w)] = true;
                    fresh.push_back (w);
                }
            std::stable_sort (fresh.begin(), fresh.end(), [&] (int p, int q) { return degree (p) < degree (q); });
            queue.insert (queue.end(), fresh.begin(), fresh.end());
        }
    }
    std::reverse (result.order.begin(), result.order.end());

    result.position.assign (static_cast<size_t> (n), 0);
    for (int p = 0; p < n; ++p)
        result.position[static_cast<size_t> (result.order[static_cast<size_t> (p)])] = p;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            if (structure (j, k) != 0.0)
                result.bandwidth = std::max (result.bandwidth,
                                             std::abs (result.position[static_cast<size_t> (j)] - result.position[static_cast<size_t> (k)]));
    return result;
}
} // namespace pccn

// ---- circuit/BandedLu.h



namespace pccn
{
// In-place LU factorisation without pivoting of a matrix whose non-zeros lie
// within `halfBandwidth` of the diagonal. Returns false on a zero pivot.
bool factorBandedLu (DenseMatrix& a, int halfBandwidth) noexcept;

// Solves in place with the factors of factorBandedLu.
void solveBandedLu (const DenseMatrix& factors, int halfBandwidth, std::vector<double>& vector) noexcept;
} // namespace pccn

// ---- circuit/BandedLu.cpp



namespace pccn
{
bool factorBandedLu (DenseMatrix& a, int halfBandwidth) noexcept
{
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
    {
        const double* pivot = a.row (i);
        if (std::abs (pivot[i]) < singularPivot)
            return false;
        const int bandEnd = std::min (n, i + halfBandwidth + 1);
        for (int j = i + 1; j < bandEnd; ++j)
        {
            double* row = a.row (j);
            if (std::abs (row[i]) < singularPivot)
                continue;
            const double factor = row[i] / pivot[i];
            row[i] = factor;
            for (int k = i + 1; k < bandEnd; ++k)
                row[k] -= factor * pivot[k];
        }
    }
    return true;
}

void solveBandedLu (const DenseMatrix& factors, int halfBandwidth, std::vector<double>& y) noexcept
{
    const int n = factors.rows;
    for (int k = 0; k < n; ++k)
    {
        const double* row = factors.row (k);
        for (int j = std::max (0, k - halfBandwidth); j < k; ++j)
            y[static_cast<size_t> (k)] -= row[j] * y[static_cast<size_t> (j)];
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const double* row = factors.row (i);
        const int bandEnd = std::min (n, i + halfBandwidth + 1);
        for (int k = i + 1; k < bandEnd; ++k)
            y[static_cast<size_t> (i)] -= row[k] * y[static_cast<size_t> (k)];
        y[static_cast<size_t> (i)] /= row[i];
    }
}
} // namespace pccn

// ---- circuit/Circuit.h



namespace pccn
{
// A netlist and its time-domain simulation by modified nodal analysis:
// backward-Euler capacitors, damped Newton-Raphson for the transistors, dense
// LU with partial pivoting and a reverse-Cuthill-McKee banded fast path.
// Used only while transfer tables are built, never on the audio thread.
class Circuit
{
public:
    // Number of the node with this name, added if new (ground is node 0 and
    // is never added).
    int addNode (const std::string& name);
    // "gnd" and "0" are ground; unknown names also give 0.
    int findNode (const std::string& name) const;
    // Index of the first component of this name, or -1.
    int findComponent (const std::string& name) const;
    // Takes ownership and hands out the component's branch variables.
    void addComponent (std::unique_ptr<Component> component);

    // Sizes and assembles the matrices; resets time and solution.
    void prepare (double sampleRate);
    // Advances one time step; always true.
    bool step();
    // DC operating point with capacitors open; false if Newton did not converge.
    bool solveOperatingPoint();

    // Value added to component's source from the next step on.
    void setInput (int componentIndex, double value) noexcept { inputs[static_cast<size_t> (componentIndex)] = value; }
    double nodeVoltage (int node) const noexcept;

    int nodeCount() const noexcept { return static_cast<int> (nodeNames.size()); }
    int variableCount() const noexcept { return nodeCount() + branchCount; }
    // Diagnostics of the last prepare and step, for tests and tools.
    bool usesBandedSolver() const noexcept { return useBanded; }
    int halfBandwidth() const noexcept { return bandwidth; }
    const std::vector<int>& emptyDiagonalVariables() const noexcept { return emptyDiagonal; }
    int lastNewtonIterations() const noexcept { return newtonIterations; }
    const DenseMatrix& linearJacobian() const noexcept { return Jlin; }

private:
    void stampSources (double atTime);
    void stampNonlinearAt (double stampDt);
    void newtonStep();
    bool solveNewtonUpdate() noexcept;

    std::vector<std::string> nodeNames;
    std::vector<std::unique_ptr<Component>> components;
    int branchCount = 0;
    bool nonlinear = false;
    double dt = 1.0 / 48000.0;
    double time = 0.0;

    DenseMatrix G, C, Gnl, Cnl, J, Jlin, structure, banded;
    std::vector<double> b, inl, x, xPrev, d, r, history, rhs;
    std::vector<double> bandedVector, bandedSolution;
    std::vector<int> pivotPermutation;
    std::vector<double> inputs;
    std::vector<int> emptyDiagonal;
    std::vector<std::pair<int32_t, int32_t>> nonlinearPositions;
    std::vector<int> bandOrder, bandPosition;
    int bandwidth = 0;
    bool useBanded = false;

    int newtonIterations = 0;
};
} // namespace pccn

// ---- circuit/Circuit.cpp



namespace pccn
{
namespace circuit_constants
{
constexpr double structuralZero = 1e-30;
// Keeps the rows of voltage-source branches (no diagonal) factorable without pivoting.
constexpr double emptyDiagonalConductance = 1e-9;
// Added to the diagonal once when a factorisation meets a zero pivot.
constexpr double singularRescue = 1e-12;
// Estimate the nonlinear stamps see while the structure is probed.
constexpr double probeVoltage = 0.01;

constexpr int newtonMaxIterations = 30;
constexpr int newtonCautiousIterations = 3;
constexpr double newtonCautiousStepVolts = 0.2;
constexpr double newtonStepVolts = 1.0;
constexpr double newtonTolerance = 1e-6;

constexpr int operatingPointMaxIterations = 1000;
constexpr double operatingPointStepVolts = 0.5;
constexpr double operatingPointTolerance = 1e-8;
// Time step that makes every companion capacitance vanish at DC.
constexpr double operatingPointDt = 1e9;

double largestMagnitude (const std::vector<double>& v) noexcept
{
    double m = 0.0;
    for (double e : v)
        m = std::max (m, std::abs (e));
    return m;
}
} // namespace circuit_constants
using namespace circuit_constants;

int Circuit::addNode (const std::string& name)
{
    for (size_t i = 0; i < nodeNames.size(); ++i)
        if (nodeNames[i] == name)
            return static_cast<int> (i) + 1;
    nodeNames.push_back (name);
    return static_cast<int> (nodeNames.size());
}

int Circuit::findNode (const std::string& name) const
{
    if (name == "gnd" || name == "0")
        return 0;
    for (size_t i = 0; i < nodeNames.size(); ++i)
        if (nodeNames[i] == name)
            return static_cast<int> (i) + 1;
    return 0;
}

int Circuit::findComponent (const std::string& name) const
{
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->name == name)
            return static_cast<int> (i);
    return -1;
}

void Circuit::addComponent (std::unique_ptr<Component> component)
{
    const int branches = component->branchCount();
    for (int k = 0; k < branches && k < 2; ++k)
        component->branchIndex[k] = branchCount++;
    components.push_back (std::move (component));
}

double Circuit::nodeVoltage (int node) const noexcept
{
    if (node < 1 || node > nodeCount())
        return 0.0;
    return x[static_cast<size_t> (node - 1)];
}

void Circuit::prepare (double sampleRate)
{
    dt = 1.0 / sampleRate;
    const int n = variableCount();
    for (DenseMatrix* m : { &G, &C, &Gnl, &Cnl, &J, &Jlin, &structure, &banded })
        m->resize (n, n);
    for (std::vector<double>* v : { &b, &inl, &x, &xPrev, &d, &r, &history, &rhs, &bandedVector, &bandedSolution })
        v->assign (static_cast<size_t> (n), 0.0);
    pivotPermutation.assign (static_cast<size_t> (n), 0);
    inputs.assign (components.size(), 0.0);

    nonlinear = false;
    for (auto& c : components)
    {
        nonlinear = nonlinear || c->isNonlinear();
        c->setNodeCount (nodeCount());
    }

    StampContext linear;
    linear.G = &G;
    linear.C = &C;
    linear.b = b.data();
    linear.nodeCount = nodeCount();
    for (auto& c : components)
        c->stampLinear (linear, 0.0);

    if (! nonlinear)
    {
        for (size_t k = 0; k < J.values.size(); ++k)
            J.values[k] = C.values[k] / dt + G.values[k];
        factorDenseLu (J, pivotPermutation);
    }

    auto markNonZeros = [&] (const DenseMatrix& m) {
        for (size_t k = 0; k < m.values.size(); ++k)
            if (std::abs (m.values[k]) > structuralZero)
                structure.values[k] = 1.0;
    };
    markNonZeros (G);
    markNonZeros (C);
    if (nonlinear)
    {
        std::fill (x.begin(), x.end(), probeVoltage);
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (dt);
        markNonZeros (Gnl);
        markNonZeros (Cnl);
        std::fill (x.begin(), x.end(), 0.0);
    }

    emptyDiagonal.clear();
    for (int i = 0; i < n; ++i)
    {
        if (structure (i, i) == 0.0)
        {
            emptyDiagonal.push_back (i);
            structure (i, i) = 1.0;
        }
    }

    const BandOrder order = findBandOrder (structure);
    bandOrder = order.order;
    bandPosition = order.position;
    bandwidth = order.bandwidth;
    useBanded = bandwidth * 10 < n * 7;

    for (size_t k = 0; k < Jlin.values.size(); ++k)
        Jlin.values[k] = G.values[k] + C.values[k] / dt;
    for (int i : emptyDiagonal)
        Jlin (i, i) += emptyDiagonalConductance;

    nonlinearPositions.clear();
    if (nonlinear)
    {
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        std::fill (x.begin(), x.end(), probeVoltage);
        stampNonlinearAt (dt);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (std::abs (Gnl (i, j)) > structuralZero || std::abs (Cnl (i, j)) > structuralZero)
                    nonlinearPositions.emplace_back (i, j);
        std::fill (x.begin(), x.end(), 0.0);
    }

    std::fill (xPrev.begin(), xPrev.end(), 0.0);
    time = 0.0;
}

void Circuit::stampSources (double atTime)
{
    std::fill (b.begin(), b.end(), 0.0);
    StampContext sources;
    sources.b = b.data();
    sources.nodeCount = nodeCount();
    sources.useSourceOffset = true;
    for (size_t i = 0; i < components.size(); ++i)
    {
        sources.componentIndex = static_cast<int> (i);
        sources.sourceOffset = inputs[i];
        components[i]->stampLinear (sources, atTime);
    }
}

void Circuit::stampNonlinearAt (double stampDt)
{
    StampContext companion;
    companion.Gnl = &Gnl;
    companion.Cnl = &Cnl;
    companion.inl = inl.data();
    companion.x = x.data();
    companion.nodeCount = nodeCount();
    companion.dt = stampDt;
    for (auto& c : components)
        if (c->isNonlinear())
            c->stampNonlinear (companion);
}

bool Circuit::step()
{
    time += dt;
    stampSources (time);
    x = xPrev;
    if (nonlinear)
    {
        newtonStep();
    }
    else
    {
        const int n = variableCount();
        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += C (i, j) * xPrev[static_cast<size_t> (j)];
            history[static_cast<size_t> (i)] = sum / dt + b[static_cast<size_t> (i)];
        }
        solveDenseLu (J, pivotPermutation, history, x);
    }
    xPrev = x;
    for (auto& c : components)
        c->acceptStep (x.data(), dt);
    return true;
}

void Circuit::newtonStep()
{
    const int n = variableCount();
    newtonIterations = 0;
    for (int it = 0; it < newtonMaxIterations; ++it)
    {
        for (auto [i, j] : nonlinearPositions)
        {
            Gnl (i, j) = 0.0;
            Cnl (i, j) = 0.0;
        }
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (dt);

        J.values = Jlin.values;
        for (auto [i, j] : nonlinearPositions)
            J (i, j) += Cnl (i, j) / dt + Gnl (i, j);

        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += (C (i, j) + Cnl (i, j)) * xPrev[static_cast<size_t> (j)];
            history[static_cast<size_t> (i)] = sum / dt;
            rhs[static_cast<size_t> (i)] = b[static_cast<size_t> (i)] + inl[static_cast<size_t> (i)];
        }
        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += J (i, j) * x[static_cast<size_t> (j)];
            r[static_cast<size_t> (i)] = sum - history[static_cast<size_t> (i)] - rhs[static_cast<size_t> (i)];
            d[static_cast<size_t> (i)] = -r[static_cast<size_t> (i)];
        }

        newtonIterations = it + 1;
        if (! solveNewtonUpdate())
            return;

        const double limit = it < newtonCautiousIterations ? newtonCautiousStepVolts : newtonStepVolts;
        const double largestUpdate = largestMagnitude (d);
        const double scale = largestUpdate > limit ? limit / largestUpdate : 1.0;
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t> (i)] += scale * d[static_cast<size_t> (i)];

        if (largestUpdate < newtonTolerance && largestMagnitude (r) < newtonTolerance)
            return;
    }
}

// Solves J * update = d, leaving the update in d; false when J is singular.
bool Circuit::solveNewtonUpdate() noexcept
{
    const int n = variableCount();
    if (useBanded)
    {
        for (int i = 0; i < n; ++i)
        {
            const int oi = bandOrder[static_cast<size_t> (i)];
            for (int j = 0; j < n; ++j)
                banded (i, j) = J (oi, bandOrder[static_cast<size_t> (j)]);
            bandedVector[static_cast<size_t> (i)] = d[static_cast<size_t> (oi)];
        }
        if (factorBandedLu (banded, bandwidth))
        {
            solveBandedLu (banded, bandwidth, bandedVector);
            for (int i = 0; i < n; ++i)
                d[static_cast<size_t> (bandOrder[static_cast<size_t> (i)])] = bandedVector[static_cast<size_t> (i)];
            return true;
        }
    }
    if (! factorDenseLu (J, pivotPermutation))
    {
        for (int i = 0; i < n; ++i)
            J (i, i) += singularRescue;
        if (! factorDenseLu (J, pivotPermutation))
            return false;
    }
    rhs = d; // free after the residual; keeps d intact while solving into it
    solveDenseLu (J, pivotPermutation, rhs, d);
    return true;
}

bool Circuit::solveOperatingPoint()
{
    const int n = variableCount();
    stampSources (0.0);
    std::fill (x.begin(), x.end(), 0.0);
    for (int it = 0; it < operatingPointMaxIterations; ++it)
    {
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (operatingPointDt);
        for (size_t k = 0; k < J.values.size(); ++k)
            J.values[k] = G.values[k] + Gnl.values[k];
        for (int i = 0; i < n; ++i)
        {
            rhs[static_cast<size_t> (i)] = b[static_cast<size_t> (i)] + inl[static_cast<size_t> (i)];
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += J (i, j) * x[static_cast<size_t> (j)];
            r[static_cast<size_t> (i)] = sum - rhs[static_cast<size_t> (i)];
            d[static_cast<size_t> (i)] = -r[static_cast<size_t> (i)];
        }
        if (! factorDenseLu (J, pivotPermutation))
        {
            for (int i = 0; i < n; ++i)
                J (i, i) += singularRescue;
            if (! factorDenseLu (J, pivotPermutation))
                return false;
        }
        solveDenseLu (J, pivotPermutation, d, history);
        const double largestUpdate = largestMagnitude (history);
        const double scale = largestUpdate > operatingPointStepVolts ? operatingPointStepVolts / largestUpdate : 1.0;
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t> (i)] += scale * history[static_cast<size_t> (i)];
        if (largestUpdate < operatingPointTolerance && largestMagnitude (r) < operatingPointTolerance)
        {
            xPrev = x;
            for (auto& c : components)
                c->acceptStep (x.data(), operatingPointDt);
            return true;
        }
    }
    return false;
}
} // namespace pccn

// ---- tables/TransferSweep.h


// One linear input ramp of a transfer sweep: sample k of `samples` drives
// from + (to - from) * k / samples, so the end value itself is never reached.
struct SweepRamp
{
    double from;
    double to;
    int samples;

    double inputAt (int k) const noexcept
    {
        return from + (to - from) * static_cast<double> (k) / static_cast<double> (samples);
    }
};

// Averages the outputs of a slow sweep in bins of evenly spaced inputs
// (bin i starts at input i * step - range).
class TransferSweepBins
{
public:
    TransferSweepBins (int binCount, double range, double step);

    // Bin of an input, or -1 when the input lies outside every bin.
    int binOf (double input) const noexcept;
    void add (int bin, double output) noexcept;
    // Mean output per bin; an empty bin repeats the previous bin, and empty
    // bins before the first filled one take `valueBeforeFirst`.
    std::vector<double> meanCurve (double valueBeforeFirst) const;

private:
    double range, step;
    std::vector<double> sums;
    std::vector<int> counts;
};

// ---- tables/TransferSweep.cpp

TransferSweepBins::TransferSweepBins (int binCount, double sweepRange, double binStep)
    : range (sweepRange), step (binStep),
      sums (static_cast<std::size_t> (binCount), 0.0), counts (static_cast<std::size_t> (binCount), 0)
{
}

int TransferSweepBins::binOf (double input) const noexcept
{
    const int bin = static_cast<int> ((input + range) / step);
    return bin >= 0 && bin < static_cast<int> (sums.size()) ? bin : -1;
}

void TransferSweepBins::add (int bin, double output) noexcept
{
    sums[static_cast<std::size_t> (bin)] += output;
    counts[static_cast<std::size_t> (bin)] += 1;
}

std::vector<double> TransferSweepBins::meanCurve (double valueBeforeFirst) const
{
    std::vector<double> mean (sums.size());
    double previous = valueBeforeFirst;
    for (std::size_t i = 0; i < sums.size(); ++i)
    {
        if (counts[i] > 0)
            previous = sums[i] / static_cast<double> (counts[i]);
        mean[i] = previous;
    }
    return mean;
}

// ---- tables/TransferCurve.h


// Turns a swept mean output curve (point i at input i * step - range) into the
// stored form: deviation from the identity, shifted to 0 at input 0, smoothed
// with a (1 4 6 4 1)/16 kernel away from the two end points on each side, and
// its trapezoidal running integral starting at 0.
void makeDeviationCurve (const std::vector<double>& mean, double range, double step,
                         std::vector<double>& deviation, std::vector<double>& antiderivative);

// ---- tables/TransferCurve.cpp


void makeDeviationCurve (const std::vector<double>& mean, double range, double step,
                         std::vector<double>& deviation, std::vector<double>& antiderivative)
{
    const std::size_t count = mean.size();
    std::vector<double> raw (count);
    for (std::size_t i = 0; i < count; ++i)
        raw[i] = mean[i] - (static_cast<double> (i) * step - range);
    const double offsetAtZero = lookupTransferCurve (raw, range, step, 0.0);
    for (double& value : raw)
        value -= offsetAtZero;

    deviation = raw;
    for (std::size_t i = 2; i + 2 < count; ++i)
        deviation[i] = (raw[i - 2] + 4.0 * raw[i - 1] + 6.0 * raw[i] + 4.0 * raw[i + 1] + raw[i + 2]) / 16.0;

    antiderivative.assign (count, 0.0);
    for (std::size_t i = 1; i < count; ++i)
        antiderivative[i] = antiderivative[i - 1] + (deviation[i - 1] + deviation[i]) / 2.0 * step;
}

// ---- tables/OpAmpCircuit.h


// Adds the discrete two-stage op-amp wired as a unity-gain follower to an
// empty circuit: emitter-degenerated NPN input pair with tail resistor, PNP
// current-mirror load, PNP gain stage with Miller capacitor, 100 kohm load.
// Input: the input slot of source "Vsig"; output: node "out".
void addOpAmpFollower (pccn::Circuit& circuit, double supplyVolts);

// ---- tables/OpAmpCircuit.cpp



namespace opampcircuit_constants
{
// Small-signal transistors of the op-amp.
constexpr double saturationCurrentAmp = 1e-15;
constexpr double forwardBeta = 300.0;
constexpr double reverseBeta = 1.0;
constexpr double earlyVolts = 80.0;
constexpr double junctionLimitVolts = 0.75;
} // namespace opampcircuit_constants
using namespace opampcircuit_constants;

void addOpAmpFollower (pccn::Circuit& circuit, double supplyVolts)
{
    using namespace pccn;
    const int vp = circuit.addNode ("vp"), vn = circuit.addNode ("vn"), inp = circuit.addNode ("inp");
    const int c1 = circuit.addNode ("c1"), o1 = circuit.addNode ("o1"), out = circuit.addNode ("out");
    const int tail = circuit.addNode ("tail"), e1 = circuit.addNode ("e1"), e2 = circuit.addNode ("e2");
    constexpr int ground = 0;

    auto npn = [] (const char* name, int b, int c, int e) {
        return std::make_unique<NPN_BJT> (name, b, c, e, saturationCurrentAmp, forwardBeta, reverseBeta,
                                          earlyVolts, 0.0, 0.0, 0.0, junctionLimitVolts);
    };
    auto pnp = [] (const char* name, int b, int c, int e) {
        return std::make_unique<PNP_BJT> (name, b, c, e, saturationCurrentAmp, forwardBeta, reverseBeta,
                                          earlyVolts, 0.0, 0.0, 0.0, junctionLimitVolts);
    };

    circuit.addComponent (std::make_unique<VoltageSource> ("Vp", vp, ground, supplyVolts));
    circuit.addComponent (std::make_unique<VoltageSource> ("Vn", vn, ground, -supplyVolts));
    circuit.addComponent (std::make_unique<VoltageSource> ("Vsig", inp, ground, 0.0));
    circuit.addComponent (npn ("Q1", out, c1, e1));
    circuit.addComponent (std::make_unique<Resistor> ("Re1", e1, tail, 220.0));
    circuit.addComponent (npn ("Q2", inp, o1, e2));
    circuit.addComponent (std::make_unique<Resistor> ("Re2", e2, tail, 220.0));
    circuit.addComponent (std::make_unique<Resistor> ("Rtail", tail, vn, 9000.0));
    circuit.addComponent (pnp ("Q3", c1, c1, vp));
    circuit.addComponent (pnp ("Q4", c1, o1, vp));
    circuit.addComponent (pnp ("Q5", o1, out, vp));
    circuit.addComponent (std::make_unique<Resistor> ("Rc2", out, vn, 15000.0));
    circuit.addComponent (std::make_unique<Capacitor> ("Cmil", out, o1, 30e-12));
    circuit.addComponent (std::make_unique<Resistor> ("Rload", out, ground, 100000.0));
}

// ---- tables/CircuitStage.h


namespace kivpccn
{
// Turns a netlist into a sample-in, sample-out stage: scales the input to
// volts, drives the signal source, reads the output node, removes the output
// at rest and optionally tracks out remaining DC with a 5 Hz one-pole.
// The caller multiplies the result by outputGain.
class CircuitStage
{
public:
    virtual ~CircuitStage() = default;

    // Builds the circuit for the rate, settles it for 80 ms and records the
    // output at rest.
    void prepare (double sampleRateHz);
    // One simulated sample.
    double process (double x);

    pccn::Circuit circuit;
    int signalSourceIndex = -1;
    int outputNode = 0;
    double inputGain = 3.472;                     // volts per input unit
    double outputGain = 0.28801843317972353;      // 1 / 3.472
    double drive = 1.0;
    bool dcBlockerOn = false;
    double sampleRate = 48000.0;
    double restOutput = 0.0;                      // output-node volts at zero input
    double dcBlockerState = 0.0;
    double dcBlockerCoefficient = 0.0;

protected:
    // Fills the circuit and sets the signal source, output node and gains.
    virtual void build (double sampleRateHz) = 0;
};
} // namespace kivpccn

// ---- tables/CircuitStage.cpp

namespace kivpccn
{
namespace circuitstage_constants
{
constexpr double dcBlockerRadiansPerSecond = 31.4159265358979; // 2 pi 5 Hz
constexpr double settlingSeconds = 0.08;
} // namespace circuitstage_constants
using namespace circuitstage_constants;

void CircuitStage::prepare (double sampleRateHz)
{
    sampleRate = sampleRateHz;
    build (sampleRateHz);
    const double w = dcBlockerRadiansPerSecond / sampleRateHz;
    dcBlockerCoefficient = w / (w + 1.0);
    restOutput = 0.0;
    dcBlockerState = 0.0;
    const int settlingSteps = static_cast<int> (sampleRateHz * settlingSeconds);
    circuit.setInput (signalSourceIndex, 0.0);
    for (int k = 0; k < settlingSteps; ++k)
        circuit.step();
    restOutput = circuit.nodeVoltage (outputNode);
    dcBlockerState = 0.0;
}

double CircuitStage::process (double x)
{
    circuit.setInput (signalSourceIndex, x * inputGain * drive);
    circuit.step();
    double y = circuit.nodeVoltage (outputNode) - restOutput;
    if (dcBlockerOn)
    {
        dcBlockerState += (y - dcBlockerState) * dcBlockerCoefficient;
        y -= dcBlockerState;
    }
    return y;
}
} // namespace kivpccn

// ---- tables/PccnVca.h


namespace kivpccn
{
// Long-tailed NPN pair gain cell: the signal drives Q1's base, Q2's base is
// grounded, and the output is Q1's collector (inverted, so the output gain is
// negative). The two devices differ by 2 % in saturation current, which gives
// the cell its even-order colour.
class PccnVca : public CircuitStage
{
public:
    double driveScale = 0.06;      // extra drive per dB of gain reduction
    double outputGainBase = 1.0;   // output gain at unity drive

protected:
    void build (double sampleRateHz) override;
};
} // namespace kivpccn

// ---- tables/PccnVca.cpp



namespace kivpccn
{
namespace pccnvca_constants
{
constexpr double supplyVolts = 15.0;
constexpr double q1SaturationCurrentAmp = 1e-15;
constexpr double q2SaturationCurrentAmp = 1.02e-15; // 2 % mismatch
constexpr double forwardBeta = 400.0;
constexpr double reverseBeta = 1.0;
constexpr double earlyVolts = 110.0;
constexpr double junctionLimitVolts = 0.75;
// A few millivolts at the base keep the pair in its soft, nearly linear region.
constexpr double cellInputGain = 0.0009;
// Undoes the cell's inverting small-signal gain.
constexpr double cellOutputGain = -15.782828282828284;
} // namespace pccnvca_constants
using namespace pccnvca_constants;

void PccnVca::build (double sampleRateHz)
{
    using namespace pccn;
    circuit = Circuit();
    const int vp = circuit.addNode ("vp"), vn = circuit.addNode ("vn"), in = circuit.addNode ("in");
    const int c1 = circuit.addNode ("c1"), c2 = circuit.addNode ("c2"), tail = circuit.addNode ("tail");
    constexpr int ground = 0;

    circuit.addComponent (std::make_unique<VoltageSource> ("Vp", vp, ground, supplyVolts));
    circuit.addComponent (std::make_unique<VoltageSource> ("Vn", vn, ground, -supplyVolts));
    circuit.addComponent (std::make_unique<VoltageSource> ("Vsig", in, ground, 0.0));
    circuit.addComponent (std::make_unique<Resistor> ("Rc1", vp, c1, 6810.0));
    circuit.addComponent (std::make_unique<Resistor> ("Rc2", vp, c2, 6810.0));
    circuit.addComponent (std::make_unique<Resistor> ("Rtail", tail, vn, 13000.0));
    circuit.addComponent (std::make_unique<Resistor> ("Rb2", c2, ground, 1e9));
    circuit.addComponent (std::make_unique<NPN_BJT> ("Q1", in, c1, tail, q1SaturationCurrentAmp, forwardBeta,
                                                     reverseBeta, earlyVolts, 0.0, 0.0, 0.0, junctionLimitVolts));
    circuit.addComponent (std::make_unique<NPN_BJT> ("Q2", ground, c2, tail, q2SaturationCurrentAmp, forwardBeta,
                                                     reverseBeta, earlyVolts, 0.0, 0.0, 0.0, junctionLimitVolts));

    circuit.prepare (sampleRateHz);
    circuit.solveOperatingPoint();
    signalSourceIndex = circuit.findComponent ("Vsig");
    outputNode = circuit.findNode ("c1");
    inputGain = cellInputGain;
    outputGainBase = cellOutputGain;
    outputGain = cellOutputGain;
    dcBlockerOn = true;
}
} // namespace kivpccn

// ---- tables/OpAmpTable.cpp



namespace opamptable_constants
{
// The table does not depend on the host rate; the sweep is quasi-static.
constexpr double simulationRateHz = 48000.0;
constexpr int settlingSteps = 5000;
// 7.5 s of simulated time: up, down through the whole range, up, back to 0.
constexpr SweepRamp sweep[] { { 0.0, 24.0, 60000 }, { 24.0, -24.0, 120000 },
                              { -24.0, 24.0, 120000 }, { 24.0, 0.0, 60000 } };
// Outputs beyond a rail by more than this are numerical failures, not samples.
constexpr double railMarginVolts = 1.0;
} // namespace opamptable_constants


void buildOpAmpTable (OpAmpTable& table, double supplyVolts)
{
    using namespace opamptable_constants;
    pccn::Circuit circuit;
    addOpAmpFollower (circuit, supplyVolts);
    circuit.prepare (simulationRateHz);
    circuit.solveOperatingPoint();

    const int signal = circuit.findComponent ("Vsig");
    const int out = circuit.findNode ("out");
    table.step = 2.0 * table.range / (OpAmpTable::pointCount - 1);
    TransferSweepBins bins (OpAmpTable::pointCount, table.range, table.step);

    circuit.setInput (signal, 0.0);
    for (int k = 0; k < settlingSteps; ++k)
        circuit.step();

    for (const SweepRamp& ramp : sweep)
    {
        for (int k = 0; k < ramp.samples; ++k)
        {
            const double input = ramp.inputAt (k);
            circuit.setInput (signal, input);
            circuit.step();
            const double output = circuit.nodeVoltage (out);
            const int bin = bins.binOf (input);
            if (bin >= 0 && std::isfinite (output) && std::abs (output) < supplyVolts + railMarginVolts)
                bins.add (bin, output);
        }
    }

    // Averaging the up and down sweeps can leave tiny dips; the static curve
    // of a follower never falls.
    std::vector<double> mean = bins.meanCurve (-supplyVolts);
    for (size_t i = 1; i < mean.size(); ++i)
        mean[i] = std::max (mean[i], mean[i - 1]);

    makeDeviationCurve (mean, table.range, table.step, table.deviation, table.antiderivative);
}

// ---- tables/VcaTableSet.cpp



namespace vcatableset_constants
{
constexpr double simulationRateHz = 48000.0;
constexpr int settlingSamples = 4000;
constexpr SweepRamp sweep[] { { 0.0, 8.0, 30000 }, { 8.0, -8.0, 60000 }, { -8.0, 8.0, 60000 }, { 8.0, 0.0, 30000 } };
// More gain reduction drives the cell harder, up to this amount.
constexpr double largestDrivenReductionDb = 24.0;
// Outputs this small are solver noise around zero.
constexpr double noiseFloor = 1e-25;
} // namespace vcatableset_constants


void buildVcaTableSet (VcaTableSet& set)
{
    using namespace vcatableset_constants;
    set.range = VcaTableSet::defaultRange;
    set.step = 2.0 * set.range / (VcaTableSet::pointCount - 1);
    set.gainReductionPointsDb = { 0.0, 5.0, 10.0, 15.0, 20.0, 24.0 };

    kivpccn::PccnVca vca;
    vca.prepare (simulationRateHz);
    vca.dcBlockerOn = false;

    for (size_t p = 0; p < set.gainReductionPointsDb.size(); ++p)
    {
        const auto gainChangeDb = static_cast<float> (-set.gainReductionPointsDb[p]);
        // The stage hands samples to the cell in single precision, as the strip does.
        auto driveCell = [&] (double input) {
            vca.drive = std::min (largestDrivenReductionDb, static_cast<double> (std::abs (gainChangeDb))) * vca.driveScale + 1.0;
            vca.outputGain = vca.outputGainBase / vca.drive;
            return vca.process (static_cast<float> (input)) * vca.outputGain;
        };

        for (int k = 0; k < settlingSamples; ++k)
            if (! std::isfinite (driveCell (0.0)))
                vca.dcBlockerState = 0.0;

        TransferSweepBins bins (VcaTableSet::pointCount, set.range, set.step);
        for (const SweepRamp& ramp : sweep)
        {
            for (int k = 0; k < ramp.samples; ++k)
            {
                const double input = ramp.inputAt (k);
                double output = driveCell (input);
                if (! std::isfinite (output))
                {
                    vca.dcBlockerState = 0.0;
                    output = 0.0;
                }
                const int bin = bins.binOf (input);
                if (bin < 0)
                    continue;
                if (std::abs (output) < noiseFloor)
                    output = 0.0;
                const auto stored = static_cast<float> (output);
                if (std::isfinite (stored))
                    bins.add (bin, stored);
            }
        }
        makeDeviationCurve (bins.meanCurve (0.0), set.range, set.step, set.tables[p], set.antiderivatives[p]);
    }
}

} // namespace literal
