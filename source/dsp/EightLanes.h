#pragma once

#include <immintrin.h>

// Eight doubles in two AVX2 registers. The functions here are compiled for
// AVX2 whatever the build's target, so code that calls them must check
// hasEightLanes() first. Each operation is the scalar IEEE operation lane by
// lane, as in TwoLanes.h.
namespace eight
{
#define LX_EIGHT_LANES gnu::target ("avx2"), gnu::always_inline

// Whether this processor has AVX2 (and the system keeps its registers).
bool hasEightLanes() noexcept;

struct Double8
{
    __m256d lo, hi; // lanes 0-3 and 4-7
};

// A comparison's result: all bits set in a lane where it holds.
using Mask8 = Double8;

[[LX_EIGHT_LANES]] inline Double8 both (double x) noexcept { return { _mm256_set1_pd (x), _mm256_set1_pd (x) }; }
[[LX_EIGHT_LANES]] inline Double8 zero() noexcept { return { _mm256_setzero_pd(), _mm256_setzero_pd() }; }
[[LX_EIGHT_LANES]] inline Double8 load (const double* p) noexcept { return { _mm256_loadu_pd (p), _mm256_loadu_pd (p + 4) }; }
[[LX_EIGHT_LANES]] inline void store (double* p, Double8 x) noexcept
{
    _mm256_storeu_pd (p, x.lo);
    _mm256_storeu_pd (p + 4, x.hi);
}

[[LX_EIGHT_LANES]] inline Double8 operator+ (Double8 a, Double8 b) noexcept { return { _mm256_add_pd (a.lo, b.lo), _mm256_add_pd (a.hi, b.hi) }; }
[[LX_EIGHT_LANES]] inline Double8 operator- (Double8 a, Double8 b) noexcept { return { _mm256_sub_pd (a.lo, b.lo), _mm256_sub_pd (a.hi, b.hi) }; }
[[LX_EIGHT_LANES]] inline Double8 operator* (Double8 a, Double8 b) noexcept { return { _mm256_mul_pd (a.lo, b.lo), _mm256_mul_pd (a.hi, b.hi) }; }
[[LX_EIGHT_LANES]] inline Double8 operator/ (Double8 a, Double8 b) noexcept { return { _mm256_div_pd (a.lo, b.lo), _mm256_div_pd (a.hi, b.hi) }; }

[[LX_EIGHT_LANES]] inline Double8 abs (Double8 x) noexcept
{
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
    return { _mm256_and_pd (x.lo, magnitude), _mm256_and_pd (x.hi, magnitude) };
}

// The double of the float nearest each lane, as a static_cast to float and back.
[[LX_EIGHT_LANES]] inline Double8 roundToFloat (Double8 x) noexcept
{
    return { _mm256_cvtps_pd (_mm256_cvtpd_ps (x.lo)), _mm256_cvtps_pd (_mm256_cvtpd_ps (x.hi)) };
}

template <int predicate>
[[LX_EIGHT_LANES]] inline Mask8 compare (Double8 a, Double8 b) noexcept
{
    return { _mm256_cmp_pd (a.lo, b.lo, predicate), _mm256_cmp_pd (a.hi, b.hi, predicate) };
}
[[LX_EIGHT_LANES]] inline Mask8 operator& (Mask8 a, Mask8 b) noexcept { return { _mm256_and_pd (a.lo, b.lo), _mm256_and_pd (a.hi, b.hi) }; }

// Bit i set where lane i of the mask is set.
[[LX_EIGHT_LANES]] inline int laneBits (Mask8 m) noexcept { return _mm256_movemask_pd (m.lo) | (_mm256_movemask_pd (m.hi) << 4); }
[[LX_EIGHT_LANES]] inline Mask8 maskOfBits (int bits) noexcept
{
    const __m256i lane = _mm256_setr_epi64x (1, 2, 4, 8);
    const __m256i low = _mm256_set1_epi64x (bits & 15), high = _mm256_set1_epi64x (bits >> 4);
    return { _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_and_si256 (low, lane), lane)),
             _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_and_si256 (high, lane), lane)) };
}

// a where the mask is set, b where it is clear.
[[LX_EIGHT_LANES]] inline Double8 select (Mask8 m, Double8 a, Double8 b) noexcept
{
    return { _mm256_blendv_pd (b.lo, a.lo, m.lo), _mm256_blendv_pd (b.hi, a.hi, m.hi) };
}

// Sample i of a and b, for i from 0 to 3, in lanes 2i and 2i + 1.
[[LX_EIGHT_LANES]] inline Double8 interleave (const float* a, const float* b) noexcept
{
    const __m128 x = _mm_loadu_ps (a), y = _mm_loadu_ps (b);
    return { _mm256_cvtps_pd (_mm_unpacklo_ps (x, y)), _mm256_cvtps_pd (_mm_unpackhi_ps (x, y)) };
}

// The other way: lanes 2i to a[i] and lanes 2i + 1 to b[i], as floats.
[[LX_EIGHT_LANES]] inline void deinterleave (Double8 x, float* a, float* b) noexcept
{
    const __m128 low = _mm256_cvtpd_ps (x.lo), high = _mm256_cvtpd_ps (x.hi);
    _mm_storeu_ps (a, _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));
    _mm_storeu_ps (b, _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
}

// Lanes 0 and 1 from `first`, lanes 2 to 7 from lanes 0 to 5 of x: in
// interleaved samples, each lane gets the sample before it.
[[LX_EIGHT_LANES]] inline Double8 previous (__m128d first, Double8 x) noexcept
{
    return { _mm256_insertf128_pd (_mm256_castpd128_pd256 (first), _mm256_castpd256_pd128 (x.lo), 1),
             _mm256_permute2f128_pd (x.lo, x.hi, 0x21) };
}

// Lanes 6 and 7: the last sample of a and of b.
[[LX_EIGHT_LANES]] inline __m128d lastPair (Double8 x) noexcept { return _mm256_extractf128_pd (x.hi, 1); }

// Whole numbers in eight 64-bit lanes, two AVX2 registers.
struct Index8
{
    __m256i lo, hi;
};

[[LX_EIGHT_LANES]] inline Index8 indexZero() noexcept { return { _mm256_setzero_si256(), _mm256_setzero_si256() }; }
[[LX_EIGHT_LANES]] inline Index8 operator+ (Index8 a, Index8 b) noexcept
{
    return { _mm256_add_epi64 (a.lo, b.lo), _mm256_add_epi64 (a.hi, b.hi) };
}

// base[index] for each lane's index.
[[LX_EIGHT_LANES]] inline Double8 gather (const double* base, Index8 index) noexcept
{
    return { _mm256_i64gather_pd (base, index.lo, 8), _mm256_i64gather_pd (base, index.hi, 8) };
}
[[LX_EIGHT_LANES]] inline Index8 gather (const long long* base, Index8 index) noexcept
{
    return { _mm256_i64gather_epi64 (base, index.lo, 8), _mm256_i64gather_epi64 (base, index.hi, 8) };
}

// A curve of evenly spaced points read with linear interpolation, as
// TransferCurveReader reads it, at positions inside it (0 < position <
// its last point): between points[i] and the next, i the position's whole
// part.
[[LX_EIGHT_LANES]] inline Double8 interpolate (Double8 below, Double8 above, Double8 position, __m128i wholeLo, __m128i wholeHi) noexcept
{
    const Double8 weight = position - Double8 { _mm256_cvtepi32_pd (wholeLo), _mm256_cvtepi32_pd (wholeHi) };
    return below + (above - below) * weight;
}

// points[i] for four 32-bit indices i. The gather starts from zeros rather
// than the plain intrinsic's undefined register, which GCC 12 warns about in
// builds without full optimisation.
[[LX_EIGHT_LANES]] inline __m256d gatherFour (const double* points, __m128i index) noexcept
{
    const __m256d everyLane = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    return _mm256_mask_i32gather_pd (_mm256_setzero_pd(), points, index, everyLane, 8);
}

[[LX_EIGHT_LANES]] inline Double8 readCurve (const double* points, Double8 position) noexcept
{
    const __m128i wholeLo = _mm256_cvttpd_epi32 (position.lo), wholeHi = _mm256_cvttpd_epi32 (position.hi);
    const Double8 below { gatherFour (points, wholeLo), gatherFour (points, wholeHi) };
    const Double8 above { gatherFour (points + 1, wholeLo), gatherFour (points + 1, wholeHi) };
    return interpolate (below, above, position, wholeLo, wholeHi);
}

// The same where each lane reads its own curve, start points from points.
[[LX_EIGHT_LANES]] inline Double8 readCurve (const double* points, Index8 start, Double8 position) noexcept
{
    const __m128i wholeLo = _mm256_cvttpd_epi32 (position.lo), wholeHi = _mm256_cvttpd_epi32 (position.hi);
    const Index8 index = start + Index8 { _mm256_cvtepi32_epi64 (wholeLo), _mm256_cvtepi32_epi64 (wholeHi) };
    return interpolate (gather (points, index), gather (points + 1, index), position, wholeLo, wholeHi);
}
} // namespace eight
