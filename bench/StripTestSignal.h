#pragma once

// A fixed, reproducible stereo test signal: an exponential sine sweep from
// 20 Hz to 20 kHz plus white noise from a seeded generator, stepping through
// four levels so that the gate opens and closes and the compressor works.
// The right channel sweeps in cosine phase with its own noise, so that the
// linked dynamics see two different detectors.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

struct StereoSignal
{
    std::vector<float> left, right;
};

inline StereoSignal makeStripTestSignal (double sampleRate, double seconds)
{
    constexpr double startHz = 20.0, endHz = 20000.0;
    constexpr float stepLevels[] { 0.3f, 0.003f, 0.03f, 0.0003f }; // each a quarter of the signal
    constexpr float noiseFraction = 0.1f;

    const auto count = static_cast<size_t> (seconds * sampleRate);
    const double sweepRate = std::log (endHz / startHz) / seconds;
    uint32_t leftSeed = 12345u, rightSeed = 67890u;
    const auto noise = [] (uint32_t& seed) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<int32_t> (seed)) / 2147483648.0f;
    };

    StereoSignal signal { std::vector<float> (count), std::vector<float> (count) };
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double phase = 2.0 * std::numbers::pi * startHz * (std::exp (sweepRate * t) - 1.0) / sweepRate;
        const float level = stepLevels[std::min<size_t> (4 * i / count, 3)];
        signal.left[i] = level * (static_cast<float> (std::sin (phase)) + noiseFraction * noise (leftSeed));
        signal.right[i] = level * (static_cast<float> (std::cos (phase)) + noiseFraction * noise (rightSeed));
    }
    return signal;
}
