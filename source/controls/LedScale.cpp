/*
 * Maps a dB level to the meter's 0..1 scale and advances the bar and peak-hold state by one tick.
 */
#include "LedScale.h"

#include <algorithm>
#include <cmath>

namespace razeve
{
float ledScalePosition (float x) noexcept
{
    if (x <= -100.0f)
        return 0.0f;
    if (x <= -40.0f)
        return 0.2f * (x + 100.0f) / 60.0f;
    if (x <= -20.0f)
        return 0.2f + 0.2f * (x + 40.0f) / 20.0f;
    if (x <= -10.0f)
        return 0.4f + 0.2f * (x + 20.0f) / 10.0f;
    if (x <= 0.0f)
        return 0.6f + 0.2f * (x + 10.0f) / 10.0f;
    return 0.8f + 0.2f * x / 10.0f;
}

LedBallistics nextLedBallistics (LedBallistics now, float levelDb) noexcept
{
    constexpr float fallPerTick = 0.18f;
    constexpr float peakFallDbPerTick = 0.6f;
    auto next = now;
    // A level that is not a number would stick in the display for good.
    if (! std::isfinite (levelDb))
        levelDb = -100.0f;

    if (levelDb > now.displayDb)
        next.displayDb = levelDb;
    else
        next.displayDb += fallPerTick * (levelDb - now.displayDb);

    // Only a strictly higher level resets the peak and restarts the hold; an equal one does not.
    if (levelDb > now.peakDb)
    {
        next.peakDb = levelDb;
        next.holdTicks = ledPeakHoldTicks;
    }
    else if (now.holdTicks <= 0)
        next.peakDb = std::max (now.peakDb - peakFallDbPerTick, -100.0f);
    else
        next.holdTicks = now.holdTicks - 1;
    return next;
}
} // namespace razeve
