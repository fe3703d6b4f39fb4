/*
 * Stamps a PNP transistor through the shared BJT helpers, giving the companion polarity -1.
 */
#include "PNP_BJT.h"

#include "BjtCompanion.h"

namespace pccn
{
void PNP_BJT::stampLinear (const StampContext& context, double)
{
    stampBjtCapacitances (*this, context);
}

void PNP_BJT::stampNonlinear (const StampContext& context)
{
    stampBjtCompanion (*this, context, -1.0);
}
} // namespace pccn
