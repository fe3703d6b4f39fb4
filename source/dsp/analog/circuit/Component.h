#pragma once

#include "StampContext.h"

#include <string>

namespace pccn
{
// A netlist element that writes (stamps) its share of the modified nodal
// analysis into the solver's matrices. Node 0 is ground.
class Component
{
public:
    Component (std::string componentName, int firstNode, int secondNode)
        : name (std::move (componentName)), nodeA (firstNode), nodeB (secondNode) {}
    virtual ~Component() = default;

    // Number of branch-current variables the component needs (0, 1 or 2).
    virtual int branchCount() const { return 0; }
    virtual bool isNonlinear() const { return false; }
    // True when stampLinear adds to the source vector b (the solver then
    // restamps the component every step).
    virtual bool hasSource() const { return false; }
    // Constant part: conductances into G, capacitances into C, sources into b.
    virtual void stampLinear (const StampContext& context, double time) = 0;
    // Newton companion model at the estimate context.x.
    virtual void stampNonlinear (const StampContext&) {}
    // Called with each accepted solution; for components with memory.
    virtual void acceptStep (const double* /*x*/, double /*dt*/) {}
    virtual void setNodeCount (int) {}

    int branchIndex[2] { -1, -1 }; // assigned by Circuit::addComponent
    std::string name;
    int nodeA; // for transistors: base
    int nodeB; // for transistors: collector
};
} // namespace pccn
