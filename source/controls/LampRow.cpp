/*
 * Pure helpers for the lamp meter: which readings to keep, the row's sizes, and how many lamps and
 * scale numbers to show.
 */
#include "LampRow.h"

#include <algorithm>
#include <cmath>

namespace kivlx
{
std::optional<float> lampValueUpdate (float currentValue, float x) noexcept
{
    constexpr float offBelow = 0.5f;
    constexpr float smallestChange = 0.04f;
    x = std::abs (x);
    if (x < offBelow)
        x = 0.0f;
    const auto dropsToZero = x <= 0.0f && currentValue > 0.0f;
    // From 3.0, a reading of -3.2 keeps 3.2. A reading of 0.3 from 0.02 becomes 0 and is kept even
    // though the change is small, so the last lit lamp goes dark.
    if (std::abs (x - currentValue) > smallestChange || dropsToZero)
        return x;
    return std::nullopt;
}

LampRowGeometry lampRowGeometry (int width, int height, bool hasLabel, int numLamps) noexcept
{
    LampRowGeometry r;
    r.captionWidth = hasLabel ? 26.0f : 0.0f;
    r.rowHeight = (float) std::max (height - 9, 0);
    r.rowWidth = std::max (std::max ((float) width - r.captionWidth, 0.0f) - 11.0f, 0.0f);
    if (numLamps > 0)
    {
        r.pitch = r.rowWidth / (float) numLamps;
        // 150 x 25 with a caption and 10 lamps: row 113 wide and 16 high, pitch 11.3, radius 4.52.
        r.lampRadius = std::min (0.4f * r.pitch, r.rowHeight / 2.0f - 1.0f);
    }
    r.centreY = r.rowHeight / 2.0f;
    return r;
}

int litLampCount (float value, float maxValue, int numLamps) noexcept
{
    if (numLamps <= 0)
        return 0;
    auto share = value / maxValue;
    if (! (share > 0.0f)) // also a reading or full scale that is not a number
        return 0;
    // 7 of 20 on 10 lamps: share 0.35, and 3.5 rounds up to 4 lit.
    share = std::min (share, 1.0f);
    // Lamp i lights when numLamps * share > i.
    return std::min ((int) std::ceil ((float) numLamps * share), numLamps);
}

std::vector<int> lampScaleMarks (float maxValue)
{
    std::vector<int> marks;
    if (! (maxValue > 0.0f && maxValue < 1.0e6f))
        return marks; // no full scale a meter could show
    // Full scale 20 gives 5, 10, 15, 20; 40 gives 10 to 40; 22.6 rounds to 23 and stops at 20.
    const int step = maxValue > 25.0f ? 10 : 5;
    const auto last = (int) (maxValue + 0.5f);
    for (int v = step; v <= last; v += step)
        marks.push_back (v);
    return marks;
}
} // namespace kivlx
