// Stamps of the circuit components checked entry by entry against hand-derived
// nodal-analysis contributions and the closed-form transistor equations.
#include "dsp/analog/circuit/Capacitor.h"
#include "dsp/analog/circuit/NPN_BJT.h"
#include "dsp/analog/circuit/PNP_BJT.h"
#include "dsp/analog/circuit/Resistor.h"
#include "dsp/analog/circuit/VoltageSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Thermal voltage used in the hand-written Ebers-Moll expressions below; the device results are
// checked against them to within 1e-9 relative.
constexpr double vt = 0.02585;
constexpr int nodeCount = 2;
// Ground has no row: node k lands in row k - 1, so nodes 1 and 2 take rows 0 and 1 and the
// source's branch takes row 2.
constexpr int size = 3; // two nodes and one branch

// A fresh, all-zero system for each case, so the comparison sees one component's contribution
// alone.
struct Pass
{
    pccn::DenseMatrix G, C, Gnl, Cnl;
    std::vector<double> b = std::vector<double> (size, 0.0);
    std::vector<double> inl = std::vector<double> (size, 0.0);
    Pass()
    {
        for (auto* m : { &G, &C, &Gnl, &Cnl })
            m->resize (size, size);
    }
    // Wires only G, C and b into the context; every other field stays as a default StampContext
    // has it.
    pccn::StampContext linear()
    {
        pccn::StampContext c;
        c.G = &G;
        c.C = &C;
        c.b = b.data();
        c.nodeCount = nodeCount;
        return c;
    }
};

// Builds a 250 ohm resistor for 'R' and a 4 uF capacitor for 'C'; any other kind gives a 1.5 V
// source.
std::unique_ptr<pccn::Component> makeTwoTerminal (char kind, int a, int b)
{
    if (kind == 'R')
        return std::make_unique<pccn::Resistor> ("R", a, b, 250.0);
    if (kind == 'C')
        return std::make_unique<pccn::Capacitor> ("C", a, b, 4e-6);
    auto source = std::make_unique<pccn::VoltageSource> ("V", a, b, 1.5);
    // Branch 0 sits in row nodeCount + 0 = 2, which is why the expected source vectors read { 0,
    // 0, 1.5 }.
    source->branchIndex[0] = 0;
    return source;
}

TEST (CircuitComponents, TwoTerminalStampsTouchOnlyTheirNodesAndBranch)
{
    // In each case, g and c hold the nine entries of G and C, and bVec holds the source vector.
    struct Case { const char* name; char kind; int a, b; std::vector<double> g, c, bVec; };
    const double g = 1.0 / 250.0, cap = 4e-6;
    // A grounded terminal drops its row and column: the resistor from 1 to ground leaves only
    // 1/250 = 0.004 at entry 0, and from ground to 2 only at entry 4. A source puts +1 for
    // terminal a and -1 for terminal b in both its branch row and its branch column.
    const std::vector<Case> cases {
        { "resistor 1-2", 'R', 1, 2, { g, -g, 0, -g, g, 0, 0, 0, 0 }, std::vector<double> (9, 0.0), { 0, 0, 0 } },
        { "resistor 1-gnd", 'R', 1, 0, { g, 0, 0, 0, 0, 0, 0, 0, 0 }, std::vector<double> (9, 0.0), { 0, 0, 0 } },
        { "resistor gnd-2", 'R', 0, 2, { 0, 0, 0, 0, g, 0, 0, 0, 0 }, std::vector<double> (9, 0.0), { 0, 0, 0 } },
        { "capacitor 1-2", 'C', 1, 2, std::vector<double> (9, 0.0), { cap, -cap, 0, -cap, cap, 0, 0, 0, 0 }, { 0, 0, 0 } },
        { "capacitor gnd-2", 'C', 0, 2, std::vector<double> (9, 0.0), { 0, 0, 0, 0, cap, 0, 0, 0, 0 }, { 0, 0, 0 } },
        { "source 1-2", 'V', 1, 2, { 0, 0, 1, 0, 0, -1, 1, -1, 0 }, std::vector<double> (9, 0.0), { 0, 0, 1.5 } },
        { "source 1-gnd", 'V', 1, 0, { 0, 0, 1, 0, 0, 0, 1, 0, 0 }, std::vector<double> (9, 0.0), { 0, 0, 1.5 } },
        { "source gnd-2", 'V', 0, 2, { 0, 0, 0, 0, 0, -1, 0, -1, 0 }, std::vector<double> (9, 0.0), { 0, 0, 1.5 } },
    };
    for (const auto& c : cases)
    {
        Pass pass;
        makeTwoTerminal (c.kind, c.a, c.b)->stampLinear (pass.linear(), 0.0);
        EXPECT_EQ (pass.G.values, c.g) << c.name;
        EXPECT_EQ (pass.C.values, c.c) << c.name;
        EXPECT_EQ (pass.b, c.bVec) << c.name;
    }
}

// A context with only b set stands for a pass that refreshes the source vector: nothing may reach
// G or C, and only the source writes its 1.5 V into b[2].
TEST (CircuitComponents, SourceOnlyPassChangesOnlyTheSourceVector)
{
    for (char kind : { 'R', 'C', 'V' })
    {
        Pass pass;
        pccn::StampContext context;
        context.b = pass.b.data();
        context.nodeCount = nodeCount;
        makeTwoTerminal (kind, 1, 2)->stampLinear (context, 0.0);
        EXPECT_EQ (pass.G.values, std::vector<double> (9, 0.0)) << kind;
        EXPECT_EQ (pass.C.values, std::vector<double> (9, 0.0)) << kind;
        EXPECT_EQ (pass.b[2], kind == 'V' ? 1.5 : 0.0) << kind;
    }
}

// The 0.25 offset is expected only when useSourceOffset is set and componentIndex is not -1; with
// the flag and index 3, b[2] becomes 1.5 + 0.25 = 1.75.
TEST (CircuitComponents, SourceAddsItsInputSlotOnlyWhenAskedAndIndexed)
{
    struct Case { const char* name; bool flag; int index; double expected; };
    for (const Case& c : { Case { "flag clear", false, 3, 1.5 }, Case { "flag set, no index", true, -1, 1.5 },
                           Case { "flag set, indexed", true, 3, 1.5 + 0.25 } })
    {
        Pass pass;
        pccn::StampContext context;
        context.b = pass.b.data();
        context.nodeCount = nodeCount;
        context.componentIndex = c.index;
        context.sourceOffset = 0.25;
        context.useSourceOffset = c.flag;
        makeTwoTerminal ('V', 1, 0)->stampLinear (context, 0.0);
        EXPECT_EQ (pass.b[2], c.expected) << c.name;
    }
}

// Transistor between base = node 1, collector = node 2, emitter = ground.
struct TransistorProbe
{
    // Two rows only, because the emitter is ground; x holds the base and collector voltages the
    // companion is linearised at.
    pccn::DenseMatrix Gnl, Cnl;
    std::vector<double> inl = std::vector<double> (2, 0.0);
    std::vector<double> x;

    TransistorProbe (pccn::Component& q, double baseVolts, double collectorVolts)
        : x { baseVolts, collectorVolts }
    {
        Gnl.resize (2, 2);
        Cnl.resize (2, 2);
        pccn::StampContext context;
        context.Gnl = &Gnl;
        context.Cnl = &Cnl;
        context.inl = inl.data();
        context.x = x.data();
        context.nodeCount = 2;
        // The stamp is expected to leave Gnl as the Jacobian and inl as the offset, so that Gnl *
        // x - inl gives the device currents at x.
        q.stampNonlinear (context);
    }
    // Current into the terminal of the linearised device at the probe point.
    double linearisedCurrent (int row) const { return Gnl (row, 0) * x[0] + Gnl (row, 1) * x[1] - inl[static_cast<size_t> (row)]; }
};

constexpr double isAmp = 1e-15, betaF = 300.0, betaR = 1.0, earlyVolts = 80.0;

pccn::NPN_BJT makeNpn (double transitTime = 0.0)
{
    // Per the junction-capacitance test below, the two zeros are the base-emitter and
    // base-collector capacitances; 0.75 is the junction voltage limit that the tangent-line test
    // uses.
    return pccn::NPN_BJT ("Q", 1, 2, 0, isAmp, betaF, betaR, earlyVolts, 0.0, 0.0, transitTime, 0.75);
}

TEST (CircuitComponents, TransistorCompanionMatchesEbersMollWithEarlyEffect)
{
    struct Case { const char* name; double vb, vc; };
    // Forward active has vbc = 0.62 - 5 = -4.38, saturated has vbc = +0.6, and off has vbe = -1 V,
    // so both exponentials nearly vanish.
    for (const Case& c : { Case { "forward active", 0.62, 5.0 }, Case { "saturated", 0.7, 0.1 }, Case { "off", -1.0, 3.0 } })
    {
        auto q = makeNpn();
        TransistorProbe probe (q, c.vb, c.vc);
        const double vbc = c.vb - c.vc;
        const double fwd = isAmp * (std::exp (c.vb / vt) - 1.0);
        const double rev = isAmp * (std::exp (vbc / vt) - 1.0);
        const double early = std::max (0.1, 1.0 - vbc / earlyVolts);
        const double ib = fwd / betaF + rev / betaR;
        const double ic = (fwd - rev) * early - rev / betaR;
        // At the probe point the companion reproduces the device currents; ground's row is skipped.
        EXPECT_NEAR (probe.linearisedCurrent (0), ib, 1e-9 * std::abs (ib) + 1e-24) << c.name;
        EXPECT_NEAR (probe.linearisedCurrent (1), ic, 1e-9 * std::abs (ic) + 1e-24) << c.name;
    }
}

// vbe = 1.0 V is past the 0.75 V limit, so the forward current is expected to follow the tangent
// at 0.75 V: its value there plus its slope times the 0.25 V excess. vbc = -9 V, so the reverse
// part adds about -isAmp / betaR.
TEST (CircuitComponents, JunctionBeyondItsLimitContinuesAsTheTangentLine)
{
    auto q = makeNpn();
    TransistorProbe probe (q, 1.0, 10.0);
    const double limitVolts = 0.75;
    const double gf = isAmp * std::exp (limitVolts / vt) / vt;
    const double fwdAtLimit = isAmp * (std::exp (limitVolts / vt) - 1.0);
    const double expectedBase = (fwdAtLimit + gf * (1.0 - limitVolts)) / betaF - isAmp / betaR;
    EXPECT_TRUE (std::isfinite (probe.inl[0]) && std::isfinite (probe.Gnl (0, 0)));
    EXPECT_NEAR (probe.linearisedCurrent (0), expectedBase, 1e-9 * expectedBase);
    // The base row's base slope is gf / betaF plus the reverse junction slope isAmp / vt * exp(-9
    // / vt) over betaR.
    EXPECT_DOUBLE_EQ (probe.Gnl (0, 0), gf / betaF + isAmp / vt / betaR * std::exp ((1.0 - 10.0) / vt));
}

TEST (CircuitComponents, EarlyFactorBottomsOutAtOneTenth)
{
    // A device with a 0.5 V Early voltage at vbc = 0.55 V: 1 - vbc / Va would be -0.1.
    const double smallEarlyVolts = 0.5, vb = 0.65, vc = 0.1;
    pccn::NPN_BJT q ("Q", 1, 2, 0, isAmp, betaF, betaR, smallEarlyVolts, 0.0, 0.0, 0.0, 0.75);
    TransistorProbe probe (q, vb, vc);
    const double fwd = isAmp * (std::exp (vb / vt) - 1.0);
    const double rev = isAmp * (std::exp ((vb - vc) / vt) - 1.0);
    const double ic = (fwd - rev) * 0.1 - rev / betaR;
    EXPECT_NEAR (probe.linearisedCurrent (1), ic, 1e-9 * std::abs (ic));
    const double gf = isAmp * std::exp (vb / vt) / vt, gr = isAmp * std::exp ((vb - vc) / vt) / vt;
    // With the factor clamped to a constant, it adds no slope of its own: dic/dvc = 0.1 gr + gr /
    // betaR, and dic/dvb = 0.1 (gf - gr) - gr / betaR.
    EXPECT_NEAR (probe.Gnl (1, 1), gr * 0.1 + gr / betaR, 1e-12 * gr);
    EXPECT_NEAR (probe.Gnl (1, 0), gf * 0.1 - gr * 0.1 - gr / betaR, 1e-9 * gf);
}

// A PNP driven at the negated voltages should give the same Jacobian and capacitances and the
// negated offset currents. The junction capacitances are zero here, so a positive Cnl(0, 0) has to
// come from the 2e-10 s transit time.
TEST (CircuitComponents, PnpMirrorsNpnCurrentsWithIdenticalJacobian)
{
    auto npn = makeNpn (2e-10);
    pccn::PNP_BJT pnp ("Q", 1, 2, 0, isAmp, betaF, betaR, earlyVolts, 0.0, 0.0, 2e-10, 0.75);
    TransistorProbe n (npn, 0.64, 3.0);
    TransistorProbe p (pnp, -0.64, -3.0);
    EXPECT_EQ (n.Gnl.values, p.Gnl.values);
    EXPECT_EQ (n.Cnl.values, p.Cnl.values);
    EXPECT_GT (n.Cnl (0, 0), 0.0);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ (n.inl[static_cast<size_t> (row)], -p.inl[static_cast<size_t> (row)]) << row;
}

TEST (CircuitComponents, TransistorJunctionCapacitancesGoIntoC)
{
    pccn::NPN_BJT q ("Q", 1, 2, 0, isAmp, betaF, betaR, earlyVolts, 3e-12, 2e-12, 0.0, 0.75);
    Pass pass;
    q.stampLinear (pass.linear(), 0.0);
    // The 3 pF base-emitter capacitor reaches ground and adds only to (0, 0); the 2 pF
    // base-collector capacitor gives the usual +-2 pF pattern between rows 0 and 1.
    EXPECT_EQ (pass.C.values, (std::vector<double> { 3e-12 + 2e-12, -2e-12, 0, -2e-12, 2e-12, 0, 0, 0, 0 }));
    EXPECT_EQ (pass.G.values, std::vector<double> (9, 0.0));
}
} // namespace
