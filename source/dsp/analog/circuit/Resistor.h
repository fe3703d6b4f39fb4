#pragma once

#include "Component.h"

namespace pccn
{
// Linear resistor between nodes A and B.
class Resistor : public Component
{
public:
    Resistor (std::string name, int a, int b, double resistanceOhm)
        : Component (std::move (name), a, b), value (resistanceOhm) {}

    void stampLinear (const StampContext& context, double time) override;

    double value; // ohm
};
} // namespace pccn
