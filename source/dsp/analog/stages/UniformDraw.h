#pragma once

#include <cstdint>
#include <random>

// A float in [lo, hi) from the engine's next 32-bit output, using its top
// 24 bits so that every value is exactly representable.
inline float uniformDraw (std::mt19937& engine, float lo, float hi) noexcept
{
    constexpr float twoToMinus24 = 5.9604645e-8f;
    const auto top24Bits = static_cast<uint32_t> (engine()) >> 8;
    return lo + (hi - lo) * static_cast<float> (top24Bits) * twoToMinus24;
}
