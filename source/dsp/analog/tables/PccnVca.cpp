/*
 * Builds the gain cell's circuit for CircuitStage. It has ±15 V rails, a zero-volt signal source
 * on Q1's base and 6.81 kΩ collector loads on both transistors. A 13 kΩ tail runs to the negative
 * rail, and Q2's base sits at ground. After adding every part it prepares the circuit at the rate
 * and solves its DC operating point. It then records where the signal enters, where the output is
 * read and the gains around the cell.
 */
#include "PccnVca.h"

#include "dsp/analog/circuit/NPN_BJT.h"
#include "dsp/analog/circuit/Resistor.h"
#include "dsp/analog/circuit/VoltageSource.h"

#include <memory>

namespace kivpccn
{
namespace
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
} // namespace

void PccnVca::build (double sampleRateHz)
{
    using namespace pccn;
    // Starts from an empty circuit, so building again does not add a second copy of each part.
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

    // The operating point is solved after prepare and with Vsig at 0 V, so the cell starts from
    // its quiescent bias.
    circuit.prepare (sampleRateHz);
    circuit.solveOperatingPoint();
    // Looked up by the names given above; renaming a part means changing these lookups too.
    signalSourceIndex = circuit.findComponent ("Vsig");
    outputNode = circuit.findNode ("c1");
    inputGain = cellInputGain;
    outputGainBase = cellOutputGain;
    outputGain = cellOutputGain;
    // buildVcaTableSet switches this off again after prepare for its sweep.
    dcBlockerOn = true;
}
} // namespace kivpccn
