#pragma once

#include "OpAmpStage.h"
#include "dsp/EightLanes.h"

#include <cfloat>

// OpAmpStage::process for eight inputs at once where every one takes the
// stage's common path: no slew limiting or clipping, a step from the input
// before that is large enough for the difference quotient, and an input
// inside the curve. Callers work out which lanes qualify with commonLanes
// and send a step where any does not through the stage itself. For stages
// that share one table (see OpAmpStagePair::canPair).
class OpAmpCommonPath
{
public:
    using Double8 = eight::Double8;

    [[LX_EIGHT_LANES]] explicit OpAmpCommonPath (const OpAmpStage& stage) noexcept
    {
        const TransferCurveReader::Layout curve = stage.antiderivativeAt.layout();
        range = eight::both (stage.rangeVolts);
        offset = eight::both (curve.offset);
        inverseStep = eight::both (curve.inverseStep);
        lastPosition = eight::both (curve.lastPosition);
        points = curve.points;
    }

    // Bit i set where lane i takes the common path, for inputs in volts, the
    // inputs before them, the slewed inputs before them (doubles of floats)
    // and the stages' slew limits.
    [[LX_EIGHT_LANES]] int commonLanes (Double8 volts, Double8 before, Double8 slewedBefore, Double8 slewLimit) const noexcept
    {
        const Double8 position = positionOf (volts);
        const auto common = eight::compare<_CMP_LE_OQ> (eight::abs (volts - slewedBefore), slewLimit)
                          & eight::compare<_CMP_LE_OQ> (eight::abs (volts), range)
                          & eight::compare<_CMP_GT_OQ> (eight::abs (volts - before), eight::both (OpAmpStage::adaaMinimumStepVolts))
                          & eight::compare<_CMP_GT_OQ> (position, eight::zero())
                          & eight::compare<_CMP_LT_OQ> (position, lastPosition);
        return eight::laneBits (common);
    }

    // The curve's antiderivative at inputs inside it.
    [[LX_EIGHT_LANES]] Double8 antiderivativeAt (Double8 volts) const noexcept
    {
        return eight::readCurve (points, positionOf (volts));
    }

    // The shaped output as a sample, before the DC blocker and the denormal
    // floor (OpAmpStage::finish), from the antiderivative at the input (az)
    // and at the input before (ap).
    [[LX_EIGHT_LANES]] static Double8 output (Double8 volts, Double8 before, Double8 az, Double8 ap) noexcept
    {
        const Double8 shaped = ((az - ap) * (eight::both (1.0) / (volts - before)) + volts) * eight::both (OpAmpStage::unitsPerVolt);
        return eight::select (eight::compare<_CMP_LE_OQ> (eight::abs (shaped), eight::both (DBL_MAX)), shaped, eight::zero());
    }

private:
    [[LX_EIGHT_LANES]] Double8 positionOf (Double8 volts) const noexcept { return (volts + offset) * inverseStep; }

    Double8 range, offset, inverseStep, lastPosition;
    const double* points;
};
