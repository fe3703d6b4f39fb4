#pragma once

#include "UniformDraw.h"

#include <cstdint>
#include <random>

// A bounded random walk for slow drifts: uniform steps, and a walk that
// oversteps a limit is reflected back inside by half the overshoot.
struct RandomWalk
{
    // Re-seeds the engine and sets the step and limits; the value carries on.
    void configure (uint32_t seed, float newStepSize, float newLower, float newUpper) noexcept
    {
        engine.seed (seed);
        stepSize = newStepSize;
        lower = newLower;
        upper = newUpper;
    }

    void advance() noexcept
    {
        value += uniformDraw (engine, -stepSize, stepSize);
        if (value > upper)
            value = upper - (value - upper) / 2.0f;
        if (value < lower)
            value = lower + (lower - value) / 2.0f;
    }

    std::mt19937 engine { 42 };
    float value = 0.0f;
    float stepSize = 0.01f;
    float lower = -1.0f;
    float upper = 1.0f;
};
