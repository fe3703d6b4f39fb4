#pragma once

#include <algorithm>
#include <cmath>

// Maps a gain change in dB (<= 0) to the host's gain-reduction meter scale:
// 0 for no reduction, 0.5 at 6.02 dB, towards 1 for deep reduction.
inline float gainReductionMeterValue (float gainDb) noexcept
{
    const float reduction = 1.0f - std::pow (10.0f, std::min (gainDb, 0.0f) / 20.0f);
    return std::clamp (reduction, 0.0f, 1.0f);
}
