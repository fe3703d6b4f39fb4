#pragma once

#include "Component.h"

namespace pccn
{
// PNP bipolar transistor: Ebers-Moll transport model with forward Early effect,
// optional constant junction capacitances and a diffusion capacitance from the
// transit time. Node A is the base, node B the collector.
class PNP_BJT : public Component
{
public:
    PNP_BJT (std::string name, int base, int collector, int emitter,
             double saturationCurrentAmp, double forwardBeta, double reverseBeta,
             double earlyVolts, double baseEmitterFarad, double baseCollectorFarad,
             double transitTimeSeconds, double junctionLimitVolts)
        : Component (std::move (name), base, collector), nodeE (emitter),
          saturationCurrent (saturationCurrentAmp), betaF (forwardBeta), betaR (reverseBeta),
          earlyVoltage (earlyVolts), cbe (baseEmitterFarad), cbc (baseCollectorFarad),
          transitTime (transitTimeSeconds), junctionLimit (junctionLimitVolts) {}

    bool isNonlinear() const override { return true; }
    void stampLinear (const StampContext& context, double time) override;
    void stampNonlinear (const StampContext& context) override;

    int nodeE;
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
