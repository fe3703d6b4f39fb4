#pragma once

#include "dsp/analog/circuit/Circuit.h"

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
