/*
 * Stamps the capacitance into C only; contexts without a C matrix get nothing.
 */
#include "Capacitor.h"

namespace pccn
{
void Capacitor::stampLinear (const StampContext& context, double)
{
    if (context.C != nullptr)
        stampTwoTerminal (*context.C, nodeA, nodeB, value);
}
} // namespace pccn
