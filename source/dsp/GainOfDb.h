#pragma once

#include <bit>
#include <cstdint>
#include <numbers>

// A gain in dB as a linear factor on the audio thread, where the strip needs
// one or two per sample: exp (ln 10 * dB / 20) in double, rounded to float.
// The exponential is worked out here rather than by the maths library, by
// the same operations for one value and for four (GainsOfDb.h), so that a
// sample gives the same bits whichever path it takes. It is within about one
// unit in the last place of double, so the float result is the correctly
// rounded gain except in a few cases in a billion, off by one float step.
namespace dsp::detail
{
constexpr double log2E = 1.4426950408889634;
// ln 2 in two parts; the first has trailing zero bits, so that k times it is
// exact for every k the range below allows.
constexpr double ln2High = 6.93147180369123816490e-01;
constexpr double ln2Low = 1.90821492927058770002e-10;
// Adding and subtracting it rounds a double below 2^51 to an integer.
constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52
// Beyond these, exp is 0 or infinite in double.
constexpr double lowestArgument = -746.0, highestArgument = 710.0;

// e^r for |r| <= ln 2 / 2: the Taylor series to r^13, whose remainder is
// below 1e-17 there, highest power first.
constexpr double expSeries[] { 1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
                               1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 };

inline double expOfReduced (double r) noexcept
{
    double p = r * expSeries[0] + expSeries[1];
    for (int i = 2; i < 14; ++i)
        p = p * r + expSeries[i];
    return p;
}

// 2^k as a double, for an integer -1022 <= k <= 1023.
inline double powerOfTwo (int64_t k) noexcept { return std::bit_cast<double> (static_cast<uint64_t> (k + 1023) << 52); }
} // namespace dsp::detail

namespace dsp
{
// exp (x) in double; see above.
inline double expOnAudioThread (double x) noexcept
{
    using namespace detail;
    if (x != x)
        return x; // NaN
    const double clamped = x < lowestArgument ? lowestArgument : (highestArgument < x ? highestArgument : x);
    const double k = (clamped * log2E + roundingShift) - roundingShift;
    const double r = (clamped - k * ln2High) - k * ln2Low;
    // 2^k in two halves, each a normal double even where 2^k is not.
    const auto exponent = static_cast<int64_t> (k);
    const int64_t half = exponent / 2;
    return expOfReduced (r) * powerOfTwo (half) * powerOfTwo (exponent - half);
}

inline float gainOfDb (float db) noexcept
{
    return static_cast<float> (expOnAudioThread (std::numbers::ln10 * static_cast<double> (db / 20.0f)));
}
} // namespace dsp
