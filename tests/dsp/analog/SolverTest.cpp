// The nodal solver against closed-form circuit responses: divider, backward-
// Euler RC charging, a diode-connected transistor, and its ordering and
// Newton safeguards.
#include "dsp/analog/circuit/BandOrder.h"
#include "dsp/analog/circuit/Capacitor.h"
#include "dsp/analog/circuit/Circuit.h"
#include "dsp/analog/circuit/DenseLu.h"
#include "dsp/analog/circuit/NPN_BJT.h"
#include "dsp/analog/circuit/Resistor.h"
#include "dsp/analog/circuit/VoltageSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using namespace pccn;
constexpr double sampleRate = 48000.0;

// Node numbers start at 1 and 0 is ground. Adding an existing name returns its number again, and
// both "gnd" and "0" look up to 0. An unknown node name also gives 0, while an unknown component
// gives -1. Components are numbered from 0 in the order they are added.
TEST (Solver, NamesOfNodesAndComponents)
{
    Circuit c;
    EXPECT_EQ (c.addNode ("a"), 1);
    EXPECT_EQ (c.addNode ("b"), 2);
    EXPECT_EQ (c.addNode ("a"), 1);
    c.addComponent (std::make_unique<Resistor> ("R1", 1, 2, 10.0));
    c.addComponent (std::make_unique<VoltageSource> ("V1", 1, 0, 1.0));
    c.addComponent (std::make_unique<VoltageSource> ("V2", 2, 0, 1.0));
    struct Case { const char* name; int expected; };
    for (const Case& k : { Case { "gnd", 0 }, Case { "0", 0 }, Case { "a", 1 }, Case { "b", 2 }, Case { "nowhere", 0 } })
        EXPECT_EQ (c.findNode (k.name), k.expected) << k.name;
    for (const Case& k : { Case { "R1", 0 }, Case { "V2", 2 }, Case { "Q9", -1 } })
        EXPECT_EQ (c.findComponent (k.name), k.expected) << k.name;
}

// R2/(R1+R2) is 1/4, so 0.5 V at mid means 2 V across the divider, and 1.0 V means 4 V. The second
// expectation pins how the input slot written by `setInput` combines with the source's constructed
// value.
TEST (Solver, DividerIsExactOnTheFirstStepAndFollowsItsInputSlot)
{
    Circuit c;
    const int in = c.addNode ("in"), mid = c.addNode ("mid");
    c.addComponent (std::make_unique<VoltageSource> ("Vsig", in, 0, 2.0));
    c.addComponent (std::make_unique<Resistor> ("R1", in, mid, 3000.0));
    c.addComponent (std::make_unique<Resistor> ("R2", mid, 0, 1000.0));
    c.prepare (sampleRate);
    c.step();
    EXPECT_NEAR (c.nodeVoltage (mid), 0.5, 1e-15);
    c.setInput (c.findComponent ("Vsig"), 2.0);
    c.step();
    EXPECT_NEAR (c.nodeVoltage (mid), 1.0, 1e-15);
    // Ground and a node number past the last node both read back as 0 V.
    EXPECT_EQ (c.nodeVoltage (0), 0.0);
    EXPECT_EQ (c.nodeVoltage (3), 0.0);
}

TEST (Solver, RcChargesAlongTheBackwardEulerSequence)
{
    // v[k] = v[k-1] + (1 - v[k-1]) * a with a = dt / (RC + dt): the exact
    // backward-Euler recursion, for a linear and a nonlinear (transistor-
    // carrying, so Newton) circuit.
    for (bool withTransistor : { false, true })
    {
        Circuit c;
        const int in = c.addNode ("in"), out = c.addNode ("out"), off = c.addNode ("off");
        c.addComponent (std::make_unique<VoltageSource> ("V", in, 0, 1.0));
        c.addComponent (std::make_unique<Resistor> ("R", in, out, 1000.0));
        c.addComponent (std::make_unique<Capacitor> ("C", out, 0, 1e-7));
        c.addComponent (std::make_unique<Resistor> ("Roff", off, 0, 1000.0));
        if (withTransistor) // reverse-biased, carries only femtoamps
            c.addComponent (std::make_unique<NPN_BJT> ("Q", off, off, off, 1e-15, 100, 1, 50, 0, 0, 0, 0.75));
        c.prepare (sampleRate);
        // RC is 1e-4 s, so a = 20.83e-6 / 120.83e-6 ≈ 0.1724. The first step should give 0.1724 V,
        // the second 0.1724 + 0.8276 × 0.1724 ≈ 0.3150 V.
        const double dt = 1.0 / sampleRate, a = dt / (1000.0 * 1e-7 + dt);
        double expected = 0.0;
        for (int k = 0; k < 20; ++k)
        {
            c.step();
            expected += (1.0 - expected) * a;
            // The Newton case gets a looser tolerance because its result comes from an iteration
            // rather than a single linear solve.
            EXPECT_NEAR (c.nodeVoltage (out), expected, withTransistor ? 2e-7 : 1e-12) << "step " << k << (withTransistor ? " newton" : " linear");
        }
    }
}

// Diode-connected transistor fed from a source through a resistor.
Circuit makeDiodeCircuit (double sourceVolts)
{
    Circuit c;
    const int in = c.addNode ("in"), d = c.addNode ("d");
    c.addComponent (std::make_unique<VoltageSource> ("V", in, 0, sourceVolts));
    c.addComponent (std::make_unique<Resistor> ("R", in, d, 10000.0));
    // Collector and base share node d, so vbc is 0, as `diodeCurrent` assumes. The 1e-15 and 100
    // match that function's saturation current and gain.
    c.addComponent (std::make_unique<NPN_BJT> ("Q", d, d, 0, 1e-15, 100.0, 1.0, 50.0, 0.0, 0.0, 0.0, 0.75));
    return c;
}

// Current of the diode-connected device at vbe, from the device equations.
double diodeCurrent (double vbe)
{
    // 0.02585 V is the thermal voltage kT/q used throughout these tests.
    const double fwd = 1e-15 * (std::exp (vbe / 0.02585) - 1.0);
    return fwd / 100.0 + fwd; // base plus collector; vbc = 0
}

TEST (Solver, OperatingPointAndNewtonSatisfyKirchhoff)
{
    Circuit op = makeDiodeCircuit (5.0);
    op.prepare (sampleRate);
    // Kirchhoff's current law at node d (node 2): the resistor current (5 - v)/10k must equal the
    // device current to within a picoamp.
    ASSERT_TRUE (op.solveOperatingPoint());
    const double v = op.nodeVoltage (2);
    EXPECT_NEAR ((5.0 - v) / 10000.0, diodeCurrent (v), 1e-12);

    // Time-stepping from zero for 40 steps must settle on the same operating point, to within 0.1
    // microvolt.
    Circuit stepped = makeDiodeCircuit (5.0);
    stepped.prepare (sampleRate);
    for (int k = 0; k < 40; ++k)
        stepped.step();
    EXPECT_LE (stepped.lastNewtonIterations(), 30);
    EXPECT_NEAR (stepped.nodeVoltage (2), v, 1e-7);
}

TEST (Solver, NewtonStepsAreLimitedAndStopEarlyWhenConverged)
{
    Circuit c = makeDiodeCircuit (0.0);
    c.prepare (sampleRate);
    c.step();
    EXPECT_EQ (c.lastNewtonIterations(), 1) << "a resting circuit converges at once";

    // A 20 V jump: the first three iterations may move by 0.2 V each, later ones by 1 V.
    c.setInput (0, 20.0);
    c.step();
    const int iterations = c.lastNewtonIterations();
    const double reachable = 0.2 * std::min (iterations, 3) + 1.0 * std::max (0, iterations - 3);
    EXPECT_LE (std::abs (c.nodeVoltage (1)), reachable + 1e-12);
    EXPECT_LE (iterations, 30);
    // After 30 more steps the node has caught up, and Kirchhoff's law holds to within 0.1 nA.
    for (int k = 0; k < 30; ++k)
        c.step();
    const double v = c.nodeVoltage (2);
    EXPECT_NEAR ((20.0 - v) / 10000.0, diodeCurrent (v), 1e-10);
}

TEST (Solver, SourceBranchRowsGetTheTinyDiagonal)
{
    Circuit c = makeDiodeCircuit (1.0);
    c.prepare (sampleRate);
    // Branch variables come after the node voltages, so the single source's branch row is at index
    // `nodeCount()`. It is the only variable without a diagonal entry, and the linear Jacobian
    // gives it 1e-9.
    const int branch = c.nodeCount(); // first branch variable
    EXPECT_EQ (c.emptyDiagonalVariables(), std::vector<int> { branch });
    EXPECT_EQ (c.linearJacobian() (branch, branch), 1e-9);
}

// Builds a symmetric 0/1 pattern with a full diagonal, standing in for a circuit matrix's
// structure.
DenseMatrix structureOf (int n, const std::vector<std::pair<int, int>>& couplings)
{
    DenseMatrix s;
    s.resize (n, n);
    for (int i = 0; i < n; ++i)
        s (i, i) = 1.0;
    for (auto [i, j] : couplings)
        s (i, j) = s (j, i) = 1.0;
    return s;
}

TEST (Solver, BandOrderOfChainsAndBlocks)
{
    struct Case { const char* name; DenseMatrix structure; int bandwidth; };
    const Case cases[] {
        // Chain 0-5-1-4-2-3 written with scrambled numbers.
        { "chain", structureOf (6, { { 0, 5 }, { 5, 1 }, { 1, 4 }, { 4, 2 }, { 2, 3 } }), 1 },
        { "full 3x3", structureOf (3, { { 0, 1 }, { 0, 2 }, { 1, 2 } }), 2 },
    };
    for (const auto& c : cases)
    {
        const BandOrder order = findBandOrder (c.structure);
        EXPECT_EQ (order.bandwidth, c.bandwidth) << c.name;
        const int n = c.structure.rows;
        // Bandwidth below 0.7 n: the chain has 10 < 42 and the full 3x3 has 20 < 21.
        EXPECT_TRUE (order.bandwidth * 10 < n * 7) << c.name << " takes the banded path";
        // `order` must be a permutation of 0..n-1, and `position` must be its inverse.
        std::vector<int> sorted = order.order;
        std::sort (sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (sorted[static_cast<size_t> (i)], i) << c.name;
            EXPECT_EQ (order.position[static_cast<size_t> (order.order[static_cast<size_t> (i)])], i) << c.name;
        }
    }
}

TEST (Solver, DenseLuSolvesAndReportsSingularMatrices)
{
    DenseMatrix a;
    a.resize (3, 3);
    // The values are row-major and the (0,0) entry is 0, so factoring must swap rows before the
    // first elimination.
    a.values = { 0.0, 2.0, 1.0, 1.0, 1.0, 1.0, 4.0, 0.0, 3.0 }; // needs pivoting
    std::vector<int> perm (3);
    ASSERT_TRUE (factorDenseLu (a, perm));
    std::vector<double> x (3);
    solveDenseLu (a, perm, { 5.0, 6.0, 10.0 }, x);
    EXPECT_NEAR (2.0 * x[1] + x[2], 5.0, 1e-14);
    EXPECT_NEAR (x[0] + x[1] + x[2], 6.0, 1e-14);
    EXPECT_NEAR (4.0 * x[0] + 3.0 * x[2], 10.0, 1e-14);

    // The second row is twice the first, so the matrix is singular and factoring reports failure.
    a.values = { 1.0, 2.0, 3.0, 2.0, 4.0, 6.0, 0.0, 1.0, 1.0 };
    EXPECT_FALSE (factorDenseLu (a, perm));
}
} // namespace
