#pragma once

#include "UniformDraw.h"

#include <array>
#include <cstdint>
#include <random>

// Low-passed noise: the mean of eight slots of which each call refreshes one,
// in turn, so that the output is a moving average of the last eight draws.
struct SlowNoise
{
    // Re-seeds the engine and restarts the slot rotation; the slots carry on.
    void reseed (uint32_t seed) noexcept
    {
        engine.seed (seed);
        callCounter = 0;
    }

    float next() noexcept
    {
        // Counting modulo the slot count picks the slots in rotation and never overflows.
        callCounter = (callCounter + 1) % slotCount;
        slots[static_cast<size_t> (callCounter)] = uniformDraw (engine, -1.0f, 1.0f);
        float sum = 0.0f;
        for (const float slot : slots)
            sum += slot;
        return sum * 0.125f;
    }

    static constexpr int slotCount = 8;
    std::array<float, slotCount> slots {};
    int callCounter = 0;
    std::mt19937 engine { 12345 };
};
