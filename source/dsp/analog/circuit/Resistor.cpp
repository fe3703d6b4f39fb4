/*
 * Stamps the resistor as conductance 1 / value into G, only when G is present.
 */
#include "Resistor.h"

namespace pccn
{
void Resistor::stampLinear (const StampContext& context, double)
{
    if (context.G != nullptr)
        stampTwoTerminal (*context.G, nodeA, nodeB, 1.0 / value);
}
} // namespace pccn
