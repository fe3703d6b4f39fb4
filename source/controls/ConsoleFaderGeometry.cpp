/*
 * Pure pixel arithmetic for the console fader: the cap length, the slot and cap placement for a
 * value's proportion, and the row of a dB tick. The drawing code only reads these results.
 */
#include "ConsoleFaderGeometry.h"

#include <algorithm>

namespace razeve
{
float faderCapLength (float faderHeight) noexcept
{
    return std::max (0.15f * faderHeight, 55.0f);
}

ConsoleFaderGeometry consoleFaderGeometry (int x, int width, int componentHeight, double capWidthMult,
                                          bool insetTravel, double proportion) noexcept
{
    const auto w = (float) width, h = (float) componentHeight, p = (float) proportion;
    ConsoleFaderGeometry f;
    f.slotWidth = std::max (0.18f * w, 8.0f);
    f.centreX = (float) x + w / 2.0f;
    f.capLength = faderCapLength (h);
    f.capWidth = 0.556f * w * (float) capWidthMult;
    // With h = 200, the cap is 55 long. Inset, p = 1 gives top 0 and p = 0 gives 145. Not inset, p
    // = 0.5 gives 100 - 27.5 = 72.5.
    f.capTop = insetTravel ? (h - f.capLength) * (1.0f - p) : h * (1.0f - p) - f.capLength / 2.0f;
    f.capLeft = f.centreX - f.capWidth / 2.0f;
    return f;
}

int faderSlotTickY (int trackY, int trackHeight, float levelDb) noexcept
{
    // The 72 dB span runs from +12 to -60. On a 360 px track at y = 0, a level of 0 dB gives 360 *
    // 12 / 72 = 60. The result is truncated toward zero.
    return (int) ((float) trackY + (float) trackHeight * (12.0f - levelDb) / 72.0f);
}
} // namespace razeve
