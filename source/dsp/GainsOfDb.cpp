/*
 * Computes float gains from dB, four at a time with AVX2, by the same steps as the scalar
 * gainOfDb. Each lane repeats expOnAudioThread: it reduces the argument by a multiple k of ln 2,
 * evaluates the series, and scales by 2^k in two halves. Values left over, or all values when AVX2
 * is missing, go through the scalar function.
 */
#include "GainsOfDb.h"

#include "EightLanes.h"
#include "GainOfDb.h"

#include <immintrin.h>

namespace
{
// 2^k for four integer-valued k from -1022 to 1023, as powerOfTwo.
[[LX_EIGHT_LANES]] inline __m256d powersOfTwo (__m256d k) noexcept
{
    // k is already whole, so the conversion is exact; it is then widened to 64 bits, biased, and
    // shifted into the exponent field.
    const __m256i exponent = _mm256_cvtepi32_epi64 (_mm256_cvtpd_epi32 (k));
    return _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_add_epi64 (exponent, _mm256_set1_epi64x (1023)), 52));
}

// dsp::expOnAudioThread for four values.
[[LX_EIGHT_LANES]] inline __m256d expOfFour (__m256d x) noexcept
{
    using namespace dsp::detail;
    const __m256d nan = _mm256_cmp_pd (x, x, _CMP_UNORD_Q);
    const __m256d zeroed = _mm256_andnot_pd (nan, x);
    const __m256d low = _mm256_set1_pd (lowestArgument), high = _mm256_set1_pd (highestArgument);
    // x < low ? low : (high < x ? high : x)
    const __m256d clamped = _mm256_blendv_pd (_mm256_blendv_pd (zeroed, high, _mm256_cmp_pd (high, zeroed, _CMP_LT_OQ)), low,
                                              _mm256_cmp_pd (zeroed, low, _CMP_LT_OQ));
    const __m256d shift = _mm256_set1_pd (roundingShift);
    // Adding and subtracting 1.5 * 2^52 rounds to the nearest integer, as in the scalar code.
    const __m256d k = _mm256_sub_pd (_mm256_add_pd (_mm256_mul_pd (clamped, _mm256_set1_pd (log2E)), shift), shift);
    const __m256d r = _mm256_sub_pd (_mm256_sub_pd (clamped, _mm256_mul_pd (k, _mm256_set1_pd (ln2High))),
                                     _mm256_mul_pd (k, _mm256_set1_pd (ln2Low)));
    // k / 2 truncated towards zero, as integer division.
    const __m256d half = _mm256_round_pd (_mm256_mul_pd (k, _mm256_set1_pd (0.5)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    // Separate multiplies and adds, in the order used by expOfReduced, so each lane rounds as the
    // scalar path does.
    __m256d p = _mm256_add_pd (_mm256_mul_pd (r, _mm256_set1_pd (expSeries[0])), _mm256_set1_pd (expSeries[1]));
    for (int i = 2; i < 14; ++i)
        p = _mm256_add_pd (_mm256_mul_pd (p, r), _mm256_set1_pd (expSeries[i]));
    const __m256d e = _mm256_mul_pd (_mm256_mul_pd (p, powersOfTwo (half)), powersOfTwo (_mm256_sub_pd (k, half)));
    return _mm256_blendv_pd (e, x, nan);
}
} // namespace

[[gnu::target ("avx2")]] void dsp::gainsOfDb (const float* db, float* gains, int n) noexcept
{
    int i = 0;
    if (eight::hasEightLanes())
        for (; i + 4 <= n; i += 4)
        {
            // The division by 20 is done in float, as db / 20.0f is, before widening to double.
            const __m128 fraction = _mm_div_ps (_mm_loadu_ps (db + i), _mm_set1_ps (20.0f));
            const __m256d x = _mm256_mul_pd (_mm256_set1_pd (std::numbers::ln10), _mm256_cvtps_pd (fraction));
            _mm_storeu_ps (gains + i, _mm256_cvtpd_ps (expOfFour (x)));
        }
    for (; i < n; ++i)
        gains[i] = gainOfDb (db[i]);
}
