/*
 * Delegates to the shared BJT helpers: constant capacitances in the linear stamp, the
 * polarity-signed Newton companion per iteration.
 */
#include "BipolarTransistor.h"

#include "BjtCompanion.h"

namespace pccn
{
void BipolarTransistor::stampLinear (const StampContext& context, double)
{
    stampBjtCapacitances (*this, context);
}

void BipolarTransistor::stampNonlinear (const StampContext& context)
{
    stampBjtCompanion (*this, context, polarity);
}
} // namespace pccn
