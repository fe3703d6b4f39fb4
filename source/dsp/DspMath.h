#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

// Small helpers that the strip's sections and stages share.
namespace dsp
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr float twoPiF = 2.0f * std::numbers::pi_v<float>;

// Magnitudes below this are set to 0 where a value settles towards zero,
// far above the denormals (slow on most CPUs) and far below anything audible.
constexpr float denormalFloor = 1e-25f;

inline float dbToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

// One-pole smoothing coefficient for a time constant, computed in double:
// y += (target - y) * coeff reaches 1 - 1/e of a step after `seconds`.
inline float onePoleCoeff (double seconds, double sampleRate) noexcept
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// Equal to the bit, so that a NaN equals itself and 0 differs from -0: two
// states that are the same in this sense give the same results from here on.
template <typename T>
bool sameBits (const T& x, const T& y) noexcept
{
    static_assert (std::is_arithmetic_v<T>);
    return std::memcmp (&x, &y, sizeof (T)) == 0;
}

// Whether each of n values is 0 (of either sign), and whether each is finite.
// Both read every value instead of stopping at the first that fails, so that
// the compiler can test several at a time.
inline bool allZero (const float* values, int n) noexcept
{
    uint32_t magnitudeBits = 0;
    for (int i = 0; i < n; ++i)
        magnitudeBits |= std::bit_cast<uint32_t> (values[i]) & 0x7fffffffu;
    return magnitudeBits == 0;
}

inline bool allFinite (const float* values, int n) noexcept
{
    constexpr uint32_t exponentBits = 0x7f800000u; // all set: infinite or NaN
    uint32_t anyNotFinite = 0;
    for (int i = 0; i < n; ++i)
        anyNotFinite |= static_cast<uint32_t> ((std::bit_cast<uint32_t> (values[i]) & exponentBits) == exponentBits);
    return anyNotFinite == 0;
}

// A one-pole coefficient that was set as a value per sample at 48 kHz, for
// another rate with the same time constant: (1 - c)^(48000 / rate) is the
// share left after the same time. At 48 kHz it is the value itself.
inline float perSampleCoeffAtRate (double coeffAt48k, double sampleRate) noexcept
{
    return static_cast<float> (1.0 - std::pow (1.0 - coeffAt48k, 48000.0 / sampleRate));
}
} // namespace dsp
