#pragma once

#include "StampContext.h"

#include <algorithm>
#include <cmath>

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
