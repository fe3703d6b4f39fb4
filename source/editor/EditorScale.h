#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// The editor draws a fixed 470 x 550 frame and scales it as a whole, from 100 %
// to 200 %.
namespace EditorScale
{
inline constexpr int frameWidth = 470;
inline constexpr int frameHeight = 550;
inline constexpr float minimum = 1.0f;
inline constexpr float maximum = 2.0f;

// Any stored or requested scale as one the window can take: a value that is
// not a number opens the window at 100 %.
inline float clamp (double scale) noexcept
{
    if (! std::isfinite (scale))
        return minimum;
    return static_cast<float> (juce::jlimit (static_cast<double> (minimum), static_cast<double> (maximum), scale));
}

inline int widthFor (float scale) noexcept { return juce::roundToInt (frameWidth * scale); }
inline int heightFor (float scale) noexcept { return juce::roundToInt (frameHeight * scale); }
} // namespace EditorScale
