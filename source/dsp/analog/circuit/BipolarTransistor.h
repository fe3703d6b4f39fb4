#pragma once

#include "Component.h"

namespace pccn
{
// Bipolar transistor of either polarity: Ebers-Moll transport model with
// forward Early effect, optional constant junction capacitances and a
// diffusion capacitance from the transit time. Node A is the base, node B the
// collector. Polarity is +1 for NPN and -1 for PNP.
class BipolarTransistor : public Component
{
public:
    BipolarTransistor (double polaritySign, std::string name, int base, int collector, int emitter,
                       double saturationCurrentAmp, double forwardBeta, double reverseBeta,
                       double earlyVolts, double baseEmitterFarad, double baseCollectorFarad,
                       double transitTimeSeconds, double junctionLimitVolts)
        : Component (std::move (name), base, collector), nodeE (emitter), polarity (polaritySign),
          saturationCurrent (saturationCurrentAmp), betaF (forwardBeta), betaR (reverseBeta),
          earlyVoltage (earlyVolts), cbe (baseEmitterFarad), cbc (baseCollectorFarad),
          transitTime (transitTimeSeconds), junctionLimit (junctionLimitVolts) {}

    bool isNonlinear() const override { return true; }
    void stampLinear (const StampContext& context, double time) override;
    void stampNonlinear (const StampContext& context) override;

    int nodeE;
    double polarity;
    double saturationCurrent; // A
    double betaF;
    double betaR;
    double earlyVoltage;      // V
    double cbe;               // F, 0 = none
    double cbc;               // F, 0 = none
    double transitTime;       // s, 0 = none
    double junctionLimit;     // V, upper clamp of both junction voltages
};
} // namespace pccn
