#pragma once

#include "Component.h"

namespace pccn
{
// Ideal voltage source, node A positive, with one branch-current variable.
// Its input slot (the context's source offset) adds to the value, which is how
// a signal drives the circuit.
class VoltageSource : public Component
{
public:
    VoltageSource (std::string name, int a, int b, double volts)
        : Component (std::move (name), a, b), value (volts) {}

    int branchCount() const override { return 1; }
    bool hasSource() const override { return true; }
    void stampLinear (const StampContext& context, double time) override;

    double value; // volt
};
} // namespace pccn
