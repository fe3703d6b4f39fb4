#pragma once

#include "dsp/analog/tables/TableLookup.h"
#include "dsp/analog/tables/VcaTableSet.h"

#include <array>

// The distortion of the transistor gain cell for the present amount of gain
// reduction, added to a signal whose gain has already been changed: the two
// curves bracketing that amount are blended, with first-order antiderivative
// anti-aliasing across samples.
class VcaColour
{
public:
    // The set must outlive the stage.
    void prepare (const VcaTableSet& tableSet) noexcept;

    // gainDb is the gain change; only its magnitude counts. A NaN sample
    // counts as 0 for the curve state and returns 0.
    float process (float x, float gainDb) noexcept;

    // Below this input step the antiderivative difference quotient loses its
    // precision, so the curve is read at the midpoint instead.
    static constexpr double adaaMinimumStep = 1e-4;
    // Gain points closer than this count as one: the weight between them is 0.
    static constexpr double coincidentPointsDb = 1e-9;

private:
    friend class VcaColourPair;

    // Curve's antiderivative at previousInput: kept from the last sample when
    // that sample read the same curve, looked up otherwise.
    double previousAntiderivativeAt (int curve) const noexcept;
    void keepAntiderivative (int curve, double value) noexcept;

    const VcaTableSet* tables = nullptr;
    std::array<TransferCurveReader, VcaTableSet::gainReductionPointCount> deviationAt;
    std::array<TransferCurveReader, VcaTableSet::gainReductionPointCount> antiderivativeAt;
    double previousInput = 0.0; // last clamped input
    std::array<double, VcaTableSet::gainReductionPointCount> previousAntiderivatives {};
    unsigned previousKnown = 0; // bit i: previousAntiderivatives[i] holds curve i at previousInput
};
