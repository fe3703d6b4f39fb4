#pragma once

#include "OpAmpStage.h"
#include "dsp/EightLanes.h"

#include <cfloat>

// OpAmpStage::process for eight inputs at once where every one takes the
// stage's common path: no slew limiting or clipping, a step from the input
// before that is large enough for the difference quotient, and an input
// inside the curve. Callers work out which lanes qualify with commonLanes.
// Where some step is too small for the quotient, unlimitedLanes tells
// whether the midpoint branch can run in the lanes too (midpointOutput);
// a step where any lane is limited goes through the stage itself. For
// stages that share one table (see OpAmpStagePair::canPair).
class OpAmpCommonPath
{
public:
    using Double8 = eight::Double8;

    [[LX_EIGHT_LANES]] explicit OpAmpCommonPath (const OpAmpStage& stage) noexcept
        : range (eight::both (stage.rangeVolts)),
          antiderivative (stage.antiderivativeAt.layout()),
          deviation (stage.deviationAt.layout())
    {
    }

    // Bit i set where lane i takes the common path, for inputs in volts, the
    // inputs before them, the slewed inputs before them (doubles of floats)
    // and the stages' slew limits.
    [[LX_EIGHT_LANES]] int commonLanes (Double8 volts, Double8 before, Double8 slewedBefore, Double8 slewLimit) const noexcept
    {
        const auto common = unlimited (volts, slewedBefore, slewLimit) & antiderivative.inside (volts)
                          & eight::compare<_CMP_GT_OQ> (eight::abs (volts - before), eight::both (OpAmpStage::adaaMinimumStepVolts));
        return eight::laneBits (common);
    }

    // Bit i set where lane i takes the stage's path without slew limiting
    // or clipping, with its input, the input before and their midpoint
    // inside the curve, whatever the step between them.
    [[LX_EIGHT_LANES]] int unlimitedLanes (Double8 volts, Double8 before, Double8 slewedBefore, Double8 slewLimit) const noexcept
    {
        const auto lanes = unlimited (volts, slewedBefore, slewLimit) & antiderivative.inside (volts) & antiderivative.inside (before)
                         & deviation.inside (midpoint (volts, before));
        return eight::laneBits (lanes);
    }

    // Where the step from before to volts is too small for the difference
    // quotient.
    [[LX_EIGHT_LANES]] static eight::Mask8 smallSteps (Double8 volts, Double8 before) noexcept
    {
        return eight::compare<_CMP_NGT_UQ> (eight::abs (volts - before), eight::both (OpAmpStage::adaaMinimumStepVolts));
    }

    [[LX_EIGHT_LANES]] static Double8 midpoint (Double8 volts, Double8 before) noexcept { return eight::both (0.5) * (volts + before); }

    // The curve's antiderivative at inputs inside it.
    [[LX_EIGHT_LANES]] Double8 antiderivativeAt (Double8 volts) const noexcept { return antiderivative.at (volts); }

    // The shaped output as a sample, where the step is too small for the
    // difference quotient: the curve at the midpoint of the step, inside it.
    [[LX_EIGHT_LANES]] Double8 midpointOutput (Double8 volts, Double8 before) const noexcept
    {
        return finiteOrZero ((deviation.at (midpoint (volts, before)) + volts) * eight::both (OpAmpStage::unitsPerVolt));
    }

    // The shaped output as a sample, before the DC blocker and the denormal
    // floor (OpAmpStage::finish), from the antiderivative at the input (az)
    // and at the input before (ap).
    [[LX_EIGHT_LANES]] static Double8 output (Double8 volts, Double8 before, Double8 az, Double8 ap) noexcept
    {
        return finiteOrZero (((az - ap) * (eight::both (1.0) / (volts - before)) + volts) * eight::both (OpAmpStage::unitsPerVolt));
    }

private:
    // One of the stage's curves, read at inputs in volts.
    struct Curve
    {
        [[LX_EIGHT_LANES]] explicit Curve (TransferCurveReader::Layout layout) noexcept
            : offset (eight::both (layout.offset)),
              inverseStep (eight::both (layout.inverseStep)),
              lastPosition (eight::both (layout.lastPosition)),
              points (layout.points)
        {
        }

        [[LX_EIGHT_LANES]] Double8 positionOf (Double8 volts) const noexcept { return (volts + offset) * inverseStep; }

        [[LX_EIGHT_LANES]] eight::Mask8 inside (Double8 volts) const noexcept
        {
            const Double8 position = positionOf (volts);
            return eight::compare<_CMP_GT_OQ> (position, eight::zero()) & eight::compare<_CMP_LT_OQ> (position, lastPosition);
        }

        [[LX_EIGHT_LANES]] Double8 at (Double8 volts) const noexcept { return eight::readCurve (points, positionOf (volts)); }

        Double8 offset, inverseStep, lastPosition;
        const double* points;
    };

    // Neither slew-limited nor clipped.
    [[LX_EIGHT_LANES]] eight::Mask8 unlimited (Double8 volts, Double8 slewedBefore, Double8 slewLimit) const noexcept
    {
        return eight::compare<_CMP_LE_OQ> (eight::abs (volts - slewedBefore), slewLimit) & eight::compare<_CMP_LE_OQ> (eight::abs (volts), range);
    }

    [[LX_EIGHT_LANES]] static Double8 finiteOrZero (Double8 shaped) noexcept
    {
        return eight::select (eight::compare<_CMP_LE_OQ> (eight::abs (shaped), eight::both (DBL_MAX)), shaped, eight::zero());
    }

    Double8 range;
    Curve antiderivative, deviation;
};
