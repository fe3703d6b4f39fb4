#pragma once

#include "Component.h"

namespace pccn
{
// Linear capacitor between nodes A and B; the solver integrates it with
// backward Euler.
class Capacitor : public Component
{
public:
    Capacitor (std::string name, int a, int b, double capacitanceFarad)
        : Component (std::move (name), a, b), value (capacitanceFarad) {}

    void stampLinear (const StampContext& context, double time) override;

    double value; // farad
};
} // namespace pccn
