/*
 * Stamps an NPN transistor through the shared BJT helpers, giving the companion polarity +1.
 */
#include "NPN_BJT.h"

#include "BjtCompanion.h"

namespace pccn
{
void NPN_BJT::stampLinear (const StampContext& context, double)
{
    stampBjtCapacitances (*this, context);
}

void NPN_BJT::stampNonlinear (const StampContext& context)
{
    stampBjtCompanion (*this, context, +1.0);
}
} // namespace pccn
