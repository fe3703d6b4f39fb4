#pragma once

#include "BipolarTransistor.h"

#include <vector>

namespace pccn
{
// The circuit's transistors with every matrix position they stamp worked out
// once, so that a Newton iteration stamps them without virtual calls or
// index arithmetic. Writes the same values in the same order as
// BipolarTransistor::stampNonlinear.
class TransistorBank
{
public:
    // Positions for matrices of `variables` columns (row-major flat indices).
    void assign (const std::vector<const BipolarTransistor*>& transistors, int variables);
    bool empty() const noexcept { return devices.empty(); }
    // True when some transistor has a diffusion capacitance (stamps into Cnl).
    bool stampsCapacitances() const noexcept { return hasCapacitances; }

    // Adds the companions at estimate x into Gnl, Cnl and inl (flat storage).
    void stamp (const double* x, double* Gnl, double* Cnl, double* inl) const noexcept;

private:
    struct Device
    {
        const BipolarTransistor* model;
        int voltage[3];     // index into x of base, collector, emitter; -1 = ground
        int row[3];         // row of each terminal's current; -1 = ground
        int conductance[3][3]; // [terminal][base, collector, emitter] flat index; -1 = ground
        int capacitance[4]; // flat (b,b), (e,e), (b,e), (e,b) of the diffusion capacitance
    };
    std::vector<Device> devices;
    bool hasCapacitances = false;
};
} // namespace pccn
