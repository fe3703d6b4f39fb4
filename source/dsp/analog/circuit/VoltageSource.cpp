/*
 * Stamps an ideal voltage source in modified nodal form. Row k (nodeCount + branchIndex[0]) gets a
 * +-1 coupling with each non-ground node into G, and the value plus any input-slot offset into b.
 */
#include "VoltageSource.h"

namespace pccn
{
void VoltageSource::stampLinear (const StampContext& context, double)
{
    const int k = context.nodeCount + branchIndex[0];
    if (context.G != nullptr)
    {
        if (nodeA >= 1)
        {
            (*context.G) (nodeA - 1, k) += 1.0;
            (*context.G) (k, nodeA - 1) += 1.0;
        }
        if (nodeB >= 1)
        {
            (*context.G) (nodeB - 1, k) -= 1.0;
            (*context.G) (k, nodeB - 1) -= 1.0;
        }
    }
    if (context.b != nullptr)
    {
        const bool offsetApplies = context.useSourceOffset && context.componentIndex >= 0;
        context.b[k] += value + (offsetApplies ? context.sourceOffset : 0.0);
    }
}
} // namespace pccn
