/*
 * Runs two transformer cores side by side in two SIMD lanes, with float state and double curve
 * reads arranged so each lane rounds as the scalar model does. The constructor copies both models'
 * parameters, prepared coefficients and state; process advances both lanes; store writes only the
 * state back, so the models must not be processed on their own between construction and store.
 * Both lanes read the first model's curve, so the second lane matches its model only when the two
 * models share a curve.
 */
#pragma once

#include "LangevinTable.h"
#include "TransformerModel.h"
#include "dsp/TwoLanes.h"

// Two TransformerModels, one per lane, each lane doing exactly what
// TransformerModel::process does. The core's recursion waits on the curve's
// table and a division per sample; two cores in lanes wait on them together.
class TransformerModelPair
{
public:
    using Double2 = lanes::Double2;
    using Float2 = lanes::Float2;

    // leakHz, integratorGain and sampleRate are not copied; the lanes use only the coefficients
    // that prepare derived from them.
    TransformerModelPair (const TransformerModel& a, const TransformerModel& b) noexcept
        : oddOrderCoeff { a.oddOrderCoeff, b.oddOrderCoeff },
          evenOrderCoeff { a.evenOrderCoeff, b.evenOrderCoeff },
          saturation { a.saturation, b.saturation },
          shape { a.shape, b.shape },
          coupling { a.coupling, b.coupling },
          pinning { a.pinning, b.pinning },
          reversibility { a.reversibility, b.reversibility },
          amount { a.amount, b.amount },
          leakCoeff { a.leakCoeff, b.leakCoeff },
          inputCoeff { a.inputCoeff, b.inputCoeff },
          field { a.field, b.field },
          magnetisation { a.magnetisation, b.magnetisation },
          previousField { a.previousField, b.previousField },
          langevinCurve (a.langevinCurve)
    {
    }

    // Parameters and coefficients are not written back, since process never changes them.
    void store (TransformerModel& a, TransformerModel& b) const noexcept
    {
        a.field = field[0];
        b.field = field[1];
        a.magnetisation = magnetisation[0];
        b.magnetisation = magnetisation[1];
        a.previousField = previousField[0];
        b.previousField = previousField[1];
    }

    Float2 process (Float2 x) noexcept
    {
        // The curve's argument as a position on its table: the point spacing
        // is a power of two, so this is exactly the argument scaled.
        const Double2 positionPerField = 1.0 / lanes::widen (shape) * static_cast<double> (LangevinTable::pointsPerUnit);
        const Float2 inverseSaturation = 1.0f / saturation;

        field = field - leakCoeff * field + inputCoeff * x;
        const Float2 deltaField = field - previousField;
        // A zero step counts as rising, as in the scalar model.
        const Float2 direction = lanes::select (deltaField >= 0.0f, lanes::bothF (1.0f), lanes::bothF (-1.0f));

        const Float2 effectiveField = field + coupling * magnetisation;
        const LangevinPair curve = langevinCurve->atPositions (lanes::widen (effectiveField) * positionPerField);
        // Widening before the multiply keeps the double product of the scalar model, and
        // saturation / shape below is divided in float before widening, in the scalar model's
        // order, so each lane rounds alike.
        const Float2 anhysteretic = lanes::narrow (lanes::widen (saturation) * curve.value);
        const Float2 anhystereticSlope = lanes::narrow (lanes::widen (saturation / shape) * curve.slope);

        const Float2 irreversibleDenominator = awayFromZero (pinning * direction - coupling * (anhysteretic - magnetisation),
                                                             minPinningFraction * pinning);
        const Float2 reversibleDenominator = awayFromZero (1.0f - coupling * reversibility * anhystereticSlope,
                                                           lanes::bothF (minReversibleDenominator));
        const Float2 slope = (reversibility * anhystereticSlope * irreversibleDenominator
                              + (1.0f - reversibility) * (anhysteretic - magnetisation))
                           / (irreversibleDenominator * reversibleDenominator);

        // std::max (0, slope) and std::clamp (moved, -saturation, saturation),
        // NaN included, each as SSE's maximum or minimum.
        const Float2 risingSlope = lanes::sseMax (slope, Float2 {});
        const Float2 moved = magnetisation + risingSlope * deltaField;
        magnetisation = lanes::sseMax (-saturation, lanes::sseMin (saturation, moved));
        previousField = field;

        const Float2 m = magnetisation * inverseSaturation;
        return x * (1.0f - amount * oddOrderCoeff * m * m + amount * evenOrderCoeff * m * lanes::abs (m));
    }

    // TransformerModel::reset in the lanes of a mask.
    void reset (lanes::FloatMask2 lanesToReset) noexcept
    {
        // Lanes outside the mask keep their state; parameters are untouched in every lane.
        field = lanes::select (lanesToReset, Float2 {}, field);
        magnetisation = lanes::select (lanesToReset, Float2 {}, magnetisation);
        previousField = lanes::select (lanesToReset, Float2 {}, previousField);
    }

private:
    static constexpr float minPinningFraction = TransformerModel::minPinningFraction;
    static constexpr float minReversibleDenominator = TransformerModel::minReversibleDenominator;

    // As the scalar awayFromZero, lane by lane: a NaN fails both comparisons and becomes -floor
    // there too.
    static Float2 awayFromZero (Float2 value, Float2 floor) noexcept
    {
        const Float2 signedFloor = lanes::select (value >= 0.0f, floor, -floor);
        return lanes::select (lanes::abs (value) >= floor, value, signedFloor);
    }

    // Per-lane copies of the two models' members; the curve pointer is the first model's.
    Float2 oddOrderCoeff, evenOrderCoeff, saturation, shape, coupling, pinning, reversibility, amount;
    Float2 leakCoeff, inputCoeff;
    Float2 field, magnetisation, previousField;
    const LangevinTable* langevinCurve;
};
