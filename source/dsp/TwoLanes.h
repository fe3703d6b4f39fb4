#pragma once

#include <bit>
#include <cfloat>
#include <emmintrin.h>

// Two channels side by side in the two lanes of one SSE2 register (part of
// every x86-64 processor), through GCC's vector extensions. Each lane's
// arithmetic is the scalar IEEE arithmetic, so a stage that runs two
// channels in lanes gives each exactly what it gives alone; a recursion that
// waits on its own latency then serves two channels for the price of one.
namespace lanes
{
using Double2 = double __attribute__ ((vector_size (16)));
using Float2 = float __attribute__ ((vector_size (8)));
// A comparison's result: all bits set in a lane where it holds.
using Mask2 = long __attribute__ ((vector_size (16)));
using FloatMask2 = int __attribute__ ((vector_size (8)));

inline Double2 both (double x) noexcept { return Double2 { x, x }; }
inline Float2 bothF (float x) noexcept { return Float2 { x, x }; }

inline Double2 widen (Float2 x) noexcept { return __builtin_convertvector (x, Double2); }
inline Float2 narrow (Double2 x) noexcept { return __builtin_convertvector (x, Float2); }

// Masks are combined and used through SSE2 directly: GCC 12 turns & and | of
// two comparisons, and ?: on a mask it did not compute itself, into a dozen
// instructions that rebuild each lane.
inline Mask2 andMask (Mask2 a, Mask2 b) noexcept
{
    return reinterpret_cast<Mask2> (_mm_and_pd (reinterpret_cast<__m128d> (a), reinterpret_cast<__m128d> (b)));
}
inline Mask2 orMask (Mask2 a, Mask2 b) noexcept
{
    return reinterpret_cast<Mask2> (_mm_or_pd (reinterpret_cast<__m128d> (a), reinterpret_cast<__m128d> (b)));
}
// ! (a > b): also true where either is NaN.
inline Mask2 notGreater (Double2 a, Double2 b) noexcept { return reinterpret_cast<Mask2> (_mm_cmpngt_pd (a, b)); }

// One instruction gathers the lanes' sign bits, which masks set or clear.
inline int laneBits (Mask2 m) noexcept { return _mm_movemask_pd (reinterpret_cast<__m128d> (m)); }
inline bool any (Mask2 m) noexcept { return laneBits (m) != 0; }
inline bool all (Mask2 m) noexcept { return laneBits (m) == 3; }
inline bool any (FloatMask2 m) noexcept { return (m[0] | m[1]) != 0; }

// a where the mask is set, b where it is clear, as bit operations (a mask
// has every bit of a lane set or clear).
inline Double2 select (Mask2 m, Double2 a, Double2 b) noexcept
{
    const auto bits = reinterpret_cast<__m128d> (m);
    return _mm_or_pd (_mm_and_pd (bits, a), _mm_andnot_pd (bits, b));
}
inline Float2 select (FloatMask2 m, Float2 a, Float2 b) noexcept
{
    return reinterpret_cast<Float2> ((reinterpret_cast<FloatMask2> (a) & m) | (reinterpret_cast<FloatMask2> (b) & ~m));
}

// A Float2 in the low half of an SSE register (the high half zero), and back.
inline __m128 toSse (Float2 x) noexcept { return _mm_castpd_ps (_mm_set_sd (std::bit_cast<double> (x))); }
inline Float2 fromSse (__m128 x) noexcept { return std::bit_cast<Float2> (_mm_cvtsd_f64 (_mm_castps_pd (x))); }

// SSE's maximum and minimum, one instruction each: a where a > b (a < b),
// otherwise b, and so b where either is NaN.
inline Float2 sseMax (Float2 a, Float2 b) noexcept { return fromSse (_mm_max_ps (toSse (a), toSse (b))); }
inline Float2 sseMin (Float2 a, Float2 b) noexcept { return fromSse (_mm_min_ps (toSse (a), toSse (b))); }

inline Double2 abs (Double2 x) noexcept
{
    return reinterpret_cast<Double2> (reinterpret_cast<Mask2> (x) & Mask2 { 0x7fffffffffffffff, 0x7fffffffffffffff });
}

inline Float2 abs (Float2 x) noexcept
{
    return reinterpret_cast<Float2> (reinterpret_cast<FloatMask2> (x) & FloatMask2 { 0x7fffffff, 0x7fffffff });
}

// False for infinities and NaN, as std::isfinite.
inline Mask2 isFinite (Double2 x) noexcept { return abs (x) <= both (DBL_MAX); }
inline FloatMask2 isFinite (Float2 x) noexcept { return abs (x) <= bothF (FLT_MAX); }
inline FloatMask2 isNotFinite (Float2 x) noexcept { return ~isFinite (x); }
inline Mask2 isNan (Double2 x) noexcept { return x != x; }

// std::clamp (x, lo, hi) lane by lane, for x that is not NaN.
inline Double2 clamp (Double2 x, Double2 lo, Double2 hi) noexcept { return x < lo ? lo : (hi < x ? hi : x); }
} // namespace lanes
