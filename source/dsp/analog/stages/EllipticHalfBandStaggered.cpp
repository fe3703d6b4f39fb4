// Two half-band filters with their five sections staggered across AVX2
// lanes: at step t, section k of both filters takes sample t - k, which
// section k - 1 gave at step t - 1. The five sections of a step depend on
// each other only through the step before, so one step does the work of a
// whole sample in three registers instead of five, and waits on a single
// section's recursion. Each lane does exactly the arithmetic of
// Biquad::process.
#include "EllipticHalfBand.h"

#include "dsp/EightLanes.h"
#include "dsp/strip/BiquadPair.h"

#include <cstddef>

namespace
{
constexpr int sectionCount = EllipticHalfBand::sectionCount;
constexpr int lead = sectionCount - 1; // samples the first section runs ahead of the last
static_assert (sectionCount == 5, "the lanes below hold sections 0-1, 2-3 and 4");

using Sections = EllipticHalfBand::Sections;
using Double4 = double __attribute__ ((vector_size (32)));

// One Biquad::process per lane, in four lanes (BiquadPair's in two).
struct SectionLanes
{
    Double4 b0, b1, b2, a1, a2, s1, s2;

    [[LX_EIGHT_LANES]] Double4 process (Double4 x) noexcept
    {
        const Double4 y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// Lanes of sections k and k + 1: a's section k, b's, a's section k + 1, b's.
[[LX_EIGHT_LANES]] inline Double4 fourLanes (const Sections& a, const Sections& b, std::size_t k, double Biquad::*field) noexcept
{
    return _mm256_setr_pd (a[k].*field, b[k].*field, a[k + 1].*field, b[k + 1].*field);
}

[[LX_EIGHT_LANES]] inline SectionLanes loadFour (const Sections& a, const Sections& b, std::size_t k) noexcept
{
    return { fourLanes (a, b, k, &Biquad::b0), fourLanes (a, b, k, &Biquad::b1), fourLanes (a, b, k, &Biquad::b2),
             fourLanes (a, b, k, &Biquad::a1), fourLanes (a, b, k, &Biquad::a2), fourLanes (a, b, k, &Biquad::s1),
             fourLanes (a, b, k, &Biquad::s2) };
}

[[LX_EIGHT_LANES]] inline void storeFour (const SectionLanes& lanes, Sections& a, Sections& b, std::size_t k) noexcept
{
    alignas (32) double s1[4], s2[4];
    _mm256_store_pd (s1, lanes.s1);
    _mm256_store_pd (s2, lanes.s2);
    for (std::size_t i = 0; i < 2; ++i)
    {
        a[k + i].s1 = s1[2 * i];
        b[k + i].s1 = s1[2 * i + 1];
        a[k + i].s2 = s2[2 * i];
        b[k + i].s2 = s2[2 * i + 1];
    }
}

// The five sections of both filters in their lanes, with the outputs they
// gave at the step before.
struct Pipeline
{
    SectionLanes first, middle; // sections 0 and 1, 2 and 3
    BiquadPair last;            // section 4
    Double4 firstOut {}, middleOut {};

    // Section 0 takes x, each other section the output of the one before;
    // returns the last section's output.
    [[LX_EIGHT_LANES]] lanes::Double2 step (lanes::Double2 x) noexcept
    {
        const Double4 firstIn = _mm256_insertf128_pd (_mm256_castpd128_pd256 (x), _mm256_castpd256_pd128 (firstOut), 1);
        const Double4 middleIn = _mm256_permute2f128_pd (firstOut, middleOut, 0x21);
        const lanes::Double2 lastIn = _mm256_extractf128_pd (middleOut, 1);
        firstOut = first.process (firstIn);
        middleOut = middle.process (middleIn);
        return last.process (lastIn);
    }

    // The same where only sections from to to (inclusive) have an input: the
    // others keep their states, and their outputs go to no section that
    // has one at the next step.
    [[LX_EIGHT_LANES]] lanes::Double2 stepSome (lanes::Double2 x, int from, int to) noexcept
    {
        const SectionLanes firstBefore = first, middleBefore = middle;
        const BiquadPair lastBefore = last;
        const lanes::Double2 y = step (x);
        keepIdle (first, firstBefore, Double4 { 0, 0, 1, 1 }, from, to);
        keepIdle (middle, middleBefore, Double4 { 2, 2, 3, 3 }, from, to);
        keepIdle (last, lastBefore, lanes::Double2 { 4, 4 }, from, to);
        return y;
    }

    template <typename Lanes, typename V>
    [[LX_EIGHT_LANES]] static void keepIdle (Lanes& after, const Lanes& before, V sectionOfLane, int from, int to) noexcept
    {
        const auto busy = (sectionOfLane >= static_cast<double> (from)) & (sectionOfLane <= static_cast<double> (to));
        after.s1 = busy ? after.s1 : before.s1;
        after.s2 = busy ? after.s2 : before.s2;
    }
};
} // namespace

[[gnu::target ("avx2")]] void EllipticHalfBand::processBlockStaggered (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples,
                                                                      int count) noexcept
{
    Pipeline p { .first = loadFour (a.sections, b.sections, 0),
                 .middle = loadFour (a.sections, b.sections, 2),
                 .last = BiquadPair (a.sections[4], b.sections[4]) };

    // The way in: at step t, sections 0 to t have their first inputs.
    for (int t = 0; t < lead; ++t)
        p.stepSome (samples[t], 0, t);
    for (int t = lead; t < count; ++t)
        samples[t - lead] = p.step (samples[t]);
    // The way out: at step t, sections t - count + 1 to the last have inputs left.
    for (int t = count; t < count + lead; ++t)
        samples[t - lead] = p.stepSome (lanes::Double2 {}, t - count + 1, sectionCount - 1);

    storeFour (p.first, a.sections, b.sections, 0);
    storeFour (p.middle, a.sections, b.sections, 2);
    p.last.storeStates (a.sections[4], b.sections[4]);
}
