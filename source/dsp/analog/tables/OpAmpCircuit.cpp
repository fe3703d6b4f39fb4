/*
 * Builds a follower op-amp from discrete transistors and passive parts, with ground as node 0.
 * Both transistor kinds share the same saturation current, betas, Early voltage and junction limit
 * through two small factories. The input pair compares the source node with the output node. Its
 * current-mirror load turns the difference into a drive for the PNP gain stage, whose collector is
 * the output. The Miller capacitor is placed between that output and the gain stage's base.
 */
#include "OpAmpCircuit.h"

#include "dsp/analog/circuit/Capacitor.h"
#include "dsp/analog/circuit/NPN_BJT.h"
#include "dsp/analog/circuit/PNP_BJT.h"
#include "dsp/analog/circuit/Resistor.h"
#include "dsp/analog/circuit/VoltageSource.h"

#include <memory>

namespace
{
// Small-signal transistors of the op-amp.
constexpr double saturationCurrentAmp = 1e-15;
constexpr double forwardBeta = 300.0;
constexpr double reverseBeta = 1.0;
constexpr double earlyVolts = 80.0;
constexpr double junctionLimitVolts = 0.75;
} // namespace

void addOpAmpFollower (pccn::Circuit& circuit, double supplyVolts)
{
    using namespace pccn;
    const int vp = circuit.addNode ("vp"), vn = circuit.addNode ("vn"), inp = circuit.addNode ("inp");
    const int c1 = circuit.addNode ("c1"), o1 = circuit.addNode ("o1"), out = circuit.addNode ("out");
    const int tail = circuit.addNode ("tail"), e1 = circuit.addNode ("e1"), e2 = circuit.addNode ("e2");
    constexpr int ground = 0;

    // Arguments after the name are base, collector and emitter nodes.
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
    // Starts at 0 V; callers drive it through the circuit's input slot.
    circuit.addComponent (std::make_unique<VoltageSource> ("Vsig", inp, ground, 0.0));
    // The feedback transistor: its base on the output closes the loop that gives unity gain.
    circuit.addComponent (npn ("Q1", out, c1, e1));
    circuit.addComponent (std::make_unique<Resistor> ("Re1", e1, tail, 220.0));
    circuit.addComponent (npn ("Q2", inp, o1, e2));
    circuit.addComponent (std::make_unique<Resistor> ("Re2", e2, tail, 220.0));
    // With an 18 V supply and the bases near 0 V, about 17 V across 9 kohm sets roughly 1.9 mA for
    // the pair.
    circuit.addComponent (std::make_unique<Resistor> ("Rtail", tail, vn, 9000.0));
    // Base tied to collector: the diode side of the mirror, fed by the feedback transistor's
    // collector.
    circuit.addComponent (pnp ("Q3", c1, c1, vp));
    circuit.addComponent (pnp ("Q4", c1, o1, vp));
    circuit.addComponent (pnp ("Q5", o1, out, vp));
    circuit.addComponent (std::make_unique<Resistor> ("Rc2", out, vn, 15000.0));
    // Between the gain stage's base and its output.
    circuit.addComponent (std::make_unique<Capacitor> ("Cmil", out, o1, 30e-12));
    circuit.addComponent (std::make_unique<Resistor> ("Rload", out, ground, 100000.0));
}
