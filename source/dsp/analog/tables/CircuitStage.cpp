/*
 * Readies a circuit stage for a rate by building it, settling it at zero input and taking that
 * output as its zero; each sample then drives the source, steps once and subtracts that zero.
 */
#include "CircuitStage.h"

namespace kivpccn
{
namespace
{
constexpr double dcBlockerRadiansPerSecond = 31.4159265358979; // 2 pi 5 Hz
constexpr double settlingSeconds = 0.08;
} // namespace

void CircuitStage::prepare (double sampleRateHz)
{
    sampleRate = sampleRateHz;
    build (sampleRateHz);
    const double w = dcBlockerRadiansPerSecond / sampleRateHz;
    // One-pole coefficient: at 48000 Hz, w is about 0.000654, so the coefficient is about
    // 0.000654.
    dcBlockerCoefficient = w / (w + 1.0);
    restOutput = 0.0;
    dcBlockerState = 0.0;
    // At 48000 Hz this gives 3840 steps.
    const int settlingSteps = static_cast<int> (sampleRateHz * settlingSeconds);
    circuit.setInput (signalSourceIndex, 0.0);
    for (int k = 0; k < settlingSteps; ++k)
        circuit.step();
    restOutput = circuit.nodeVoltage (outputNode);
    dcBlockerState = 0.0;
}

double CircuitStage::process (double x)
{
    circuit.setInput (signalSourceIndex, x * inputGain * drive);
    circuit.step();
    // Subtracting the settled output makes zero input give zero.
    double y = circuit.nodeVoltage (outputNode) - restOutput;
    if (dcBlockerOn)
    {
        dcBlockerState += (y - dcBlockerState) * dcBlockerCoefficient;
        y -= dcBlockerState;
    }
    return y;
}
} // namespace kivpccn
