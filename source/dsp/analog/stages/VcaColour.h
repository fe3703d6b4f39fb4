#pragma once

#include "dsp/analog/tables/VcaTableSet.h"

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

private:
    const VcaTableSet* tables = nullptr;
    double previousInput = 0.0; // last clamped input
};
