#pragma once

#include "Component.h"
#include "DenseMatrix.h"
#include "BandedLu.h"
#include "TransistorBank.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    void findSparsePatterns();
    void prepareNewtonKernels();
    void stampSources (double atTime);
    void stampNonlinearAt (double stampDt);
    void newtonStep();
    void stampCompanions();
    void assembleJacobian() noexcept;
    void computeHistory (bool sparse) noexcept;
    void computeResidual (bool sparse) noexcept;
    bool solveNewtonUpdate() noexcept;
    bool solveBanded() noexcept;

    std::vector<std::string> nodeNames;
    std::vector<std::unique_ptr<Component>> components;
    int branchCount = 0;
    bool nonlinear = false;
    double dt = 1.0 / 48000.0;
    double time = 0.0;

    DenseMatrix G, C, Gnl, Cnl, J, Jlin, structure;
    std::vector<double> b, inl, x, xPrev, d, r, history, rhs;
    std::vector<double> bandedVector;
    std::vector<int> pivotPermutation;
    std::vector<double> inputs;
    std::vector<int> sourceComponents; // the ones that write b
    std::vector<int> emptyDiagonal;
    std::vector<std::pair<int32_t, int32_t>> nonlinearPositions;
    std::vector<int> bandOrder, bandPosition;
    int bandwidth = 0;
    bool useBanded = false;

    // Speed-ups of the Newton iteration that keep every result bit for bit.
    // Row products skip only entries that are exactly zero (exact while the
    // solution is finite; a non-finite one switches to complete rows).
    struct SparseRow { int32_t begin, end; }; // range in the column list
    std::vector<SparseRow> jacobianRows, historyRows;
    std::vector<int32_t> jacobianColumns, historyColumns;
    double emptyHistory = 0.0; // history of a row without entries: 0 / dt
    std::vector<int32_t> nonlinearEntries; // flat indices of nonlinearPositions
    std::vector<Component*> nonlinearComponents;
    // The transistors stamped directly, when they are the only nonlinear parts.
    TransistorBank transistors;
    bool useTransistorBank = false;
    // Without diffusion capacitances Cnl stays zero: history is fixed per step
    // and the Jacobian entries need no Cnl / dt term.
    bool companionCapacitances = true;
    bool jacobianNeedsCnl = true;
    // J equals Jlin outside the nonlinear positions until a dense
    // factorisation overwrites it.
    bool jacobianHoldsLinearPart = false;
    // The banded path: Jlin in the band order, the working copy, and where
    // the nonlinear positions of J go in it (band index, J index).
    BandMatrix bandedLinear, banded;
    std::vector<std::pair<int32_t, int32_t>> nonlinearBandEntries;
    // J = Jlin + companions holds no -0 when Jlin holds none, which lets the
    // dense factorisation leave out exactly-zero work.
    bool jacobianHasNoNegativeZero = false;

    int newtonIterations = 0;
};
} // namespace pccn
