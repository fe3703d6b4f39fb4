#pragma once

#include "StampContext.h"

#include <algorithm>
#include <cmath>

namespace pccn
{
// Thermal voltage at room temperature; the model has no temperature dependence.
inline constexpr double thermalVoltage = 0.02585;

// Below this argument e^x is less than half the smallest subnormal double
// (2^-1075 = e^-745.13), so its correctly rounded value, which std::exp
// returns, is +0. The margin keeps clear of the rounding boundary.
inline constexpr double expUnderflowArgument = -746.0;

// exp() that answers two cases without the library call, with the same
// result: the exact 1 of a zero argument (the junction of a diode-connected
// transistor sits at exactly 0 V) and the +0 of an argument below
// expUnderflowArgument (a strongly reverse-biased junction), which the
// library reaches only through its slow underflow path.
inline double junctionExp (double argument) noexcept
{
    if (argument == 0.0)
        return 1.0;
    if (argument < expUnderflowArgument)
        return 0.0;
    return std::exp (argument);
}

// Ebers-Moll transport model with Early effect, linearised at one set of
// (polarity-corrected) terminal voltages: the terminal currents and their
// derivatives by vbe and vbc, in the order base, collector, emitter.
struct BjtLinearisation
{
    double vbe, vbc;
    double gf; // d(forward current) / d(vbe)
    double current[3];
    double dVbe[3];
    double dVbc[3];
};

template <class Transistor>
BjtLinearisation lineariseBjt (const Transistor& q, double vB, double vC, double vE) noexcept
{
    BjtLinearisation l;
    // Clamping keeps exp() finite; beyond the limit each junction continues
    // as the tangent line of its exponential.
    l.vbe = std::min (vB - vE, q.junctionLimit);
    l.vbc = std::min (vB - vC, q.junctionLimit);
    const double eBE = junctionExp (l.vbe / thermalVoltage);
    const double eBC = junctionExp (l.vbc / thermalVoltage);
    const double forwardCurrent = q.saturationCurrent * (eBE - 1.0);
    const double reverseCurrent = q.saturationCurrent * (eBC - 1.0);
    // Lower bound keeps the output conductance positive far beyond the Early voltage.
    const double early = std::max (0.1, 1.0 - l.vbc / q.earlyVoltage);

    const double ib = forwardCurrent / q.betaF + reverseCurrent / q.betaR;
    const double ic = (forwardCurrent - reverseCurrent) * early - reverseCurrent / q.betaR;
    l.current[0] = ib;
    l.current[1] = ic;
    l.current[2] = -(ib + ic);
    l.gf = q.saturationCurrent * eBE / thermalVoltage;
    const double gr = q.saturationCurrent * eBC / thermalVoltage;

    l.dVbe[0] = l.gf / q.betaF;
    l.dVbe[1] = l.gf * early;
    l.dVbe[2] = -(l.gf * early + l.gf / q.betaF);
    l.dVbc[0] = gr / q.betaR;
    l.dVbc[1] = -gr * early - gr / q.betaR;
    l.dVbc[2] = gr * early;
    return l;
}

// Newton companion of a transistor of either polarity into the context's
// matrices. polarity is +1 for NPN and -1 for PNP: a PNP reads its node
// voltages negated and injects its currents with the opposite sign, while its
// Jacobian entries are those of the mirrored NPN.
template <class Transistor>
void stampBjtCompanion (const Transistor& q, const StampContext& context, double polarity) noexcept
{
    const int nodes[3] { q.nodeA, q.nodeB, q.nodeE }; // base, collector, emitter
    const BjtLinearisation l = lineariseBjt (q, polarity * nodeVoltageIn (context.x, q.nodeA),
                                             polarity * nodeVoltageIn (context.x, q.nodeB),
                                             polarity * nodeVoltageIn (context.x, q.nodeE));

    if (q.transitTime > 0.0 && context.Cnl != nullptr)
        stampTwoTerminal (*context.Cnl, q.nodeA, q.nodeE, q.transitTime * l.gf);

    for (int t = 0; t < 3; ++t)
    {
        if (nodes[t] < 1)
            continue;
        const int row = nodes[t] - 1;
        const double g1 = l.dVbe[t];
        const double g2 = l.dVbc[t];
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
            const double companion = l.current[t] - g1 * l.vbe - g2 * l.vbc;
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
