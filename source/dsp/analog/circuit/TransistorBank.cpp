/*
 * assign works out, for each transistor, its terminal indices into x and its flat positions in a
 * matrix `variables` wide. stamp then linearises every device at the estimate and adds its
 * conductances, diffusion capacitance and companion currents at those positions. assign must run
 * again whenever the transistor list or the variable count changes, because stamp uses the stored
 * positions as they are. Ground terminals get -1 and are skipped.
 */
#include "TransistorBank.h"

#include "BjtCompanion.h"

namespace pccn
{
void TransistorBank::assign (const std::vector<const BipolarTransistor*>& transistors, int variables)
{
    devices.clear();
    hasCapacitances = false;
    auto flat = [variables] (int rowNode, int columnNode) {
        // Example: with 5 variables, row node 2 and column node 3 give (2-1)*5 + (3-1) = 7; any
        // ground node gives -1.
        return rowNode >= 1 && columnNode >= 1 ? (rowNode - 1) * variables + (columnNode - 1) : -1;
    };
    for (const BipolarTransistor* q : transistors)
    {
        const int nodes[3] { q->nodeA, q->nodeB, q->nodeE };
        Device d { q, {}, {}, {}, {} };
        for (int t = 0; t < 3; ++t)
        {
            d.voltage[t] = nodes[t] - 1;
            d.row[t] = nodes[t] - 1;
            for (int s = 0; s < 3; ++s)
                d.conductance[t][s] = flat (nodes[t], nodes[s]);
        }
        d.capacitance[0] = flat (q->nodeA, q->nodeA);
        d.capacitance[1] = flat (q->nodeE, q->nodeE);
        d.capacitance[2] = flat (q->nodeA, q->nodeE);
        d.capacitance[3] = flat (q->nodeE, q->nodeA);
        // Only a positive transit time stamps into Cnl, so stampsCapacitances reports whether any
        // device does.
        hasCapacitances = hasCapacitances || q->transitTime > 0.0;
        devices.push_back (d);
    }
}

void TransistorBank::stamp (const double* x, double* Gnl, double* Cnl, double* inl) const noexcept
{
    auto voltageAt = [x] (int index) { return index >= 0 ? x[index] : 0.0; };
    for (const Device& d : devices)
    {
        const BipolarTransistor& q = *d.model;
        const double polarity = q.polarity;
        // Voltages are multiplied by the polarity so a PNP is linearised like an NPN; the sign of
        // the companion current is restored by polarity below.
        const BjtLinearisation l = lineariseBjt (q, polarity * voltageAt (d.voltage[0]),
                                                 polarity * voltageAt (d.voltage[1]),
                                                 polarity * voltageAt (d.voltage[2]));
        if (q.transitTime > 0.0)
        {
            // Same sequence as stampTwoTerminal: both diagonals, then both couplings.
            const double g = q.transitTime * l.gf;
            const int* position = d.capacitance;
            if (position[0] >= 0)
                Cnl[position[0]] += g;
            if (position[1] >= 0)
                Cnl[position[1]] += g;
            // Positions 2 and 3 both need base and emitter off ground, so they are -1 together and
            // one check covers both.
            if (position[2] >= 0)
            {
                Cnl[position[2]] -= g;
                Cnl[position[3]] -= g;
            }
        }
        for (int t = 0; t < 3; ++t)
        {
            if (d.row[t] < 0)
                continue;
            const double g1 = l.dVbe[t];
            const double g2 = l.dVbc[t];
            const int* position = d.conductance[t];
            if (position[0] >= 0)
                Gnl[position[0]] += g1 + g2;
            if (position[1] >= 0)
                Gnl[position[1]] -= g2;
            if (position[2] >= 0)
                Gnl[position[2]] -= g1;
            // The terminal current minus its linear part g1 * vbe + g2 * vbc, so the stamped
            // conductances and this current form the tangent at the estimate.
            const double companion = l.current[t] - g1 * l.vbe - g2 * l.vbc;
            if (polarity > 0.0)
                inl[d.row[t]] -= companion;
            else
                inl[d.row[t]] += companion;
        }
    }
}
} // namespace pccn
