#pragma once

#include <optional>
#include <vector>

// The rules of the gain-reduction lamp meter: when a new reading counts,
// where the lamps sit and how many of them light.
namespace kivlx
{
// The value a LampMeter stores for the reading x, or nothing when the lamps
// need no repaint: x counts by its magnitude, below 0.5 as 0, and only a change
// of more than 0.04 (or a drop to 0) is taken.
std::optional<float> lampValueUpdate (float currentValue, float x) noexcept;

struct LampRowGeometry
{
    float captionWidth = 0; // 26 with a label, else 0
    float rowHeight = 0;    // lamps; the bottom 9 px hold the scale
    float rowWidth = 0;
    float pitch = 0;        // lamp spacing
    float lampRadius = 0;
    float centreY = 0;

    float lampCentreX (int lamp) const noexcept { return captionWidth + ((float) lamp + 0.5f) * pitch; }
};

LampRowGeometry lampRowGeometry (int width, int height, bool hasLabel, int numLamps) noexcept;

// Lamps lit for a reading: any positive reading lights the first lamp.
int litLampCount (float value, float maxValue, int numLamps) noexcept;

// Scale numbers under the lamps: every 5 up to a full scale of 25, else every 10.
std::vector<int> lampScaleMarks (float maxValue);
} // namespace kivlx
