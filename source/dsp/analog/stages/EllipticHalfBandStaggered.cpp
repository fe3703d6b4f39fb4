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

// One Biquad::process per lane, on lanes of any width.
template <typename V>
struct SectionLanes
{
    V b0, b1, b2, a1, a2, s1, s2;

    [[LX_EIGHT_LANES]] V process (V x) noexcept
    {
        const V y = b0 * x + s1;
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

[[LX_EIGHT_LANES]] inline SectionLanes<Double4> loadFour (const Sections& a, const Sections& b, std::size_t k) noexcept
{
    return { fourLanes (a, b, k, &Biquad::b0), fourLanes (a, b, k, &Biquad::b1), fourLanes (a, b, k, &Biquad::b2),
             fourLanes (a, b, k, &Biquad::a1), fourLanes (a, b, k, &Biquad::a2), fourLanes (a, b, k, &Biquad::s1),
             fourLanes (a, b, k, &Biquad::s2) };
}

[[LX_EIGHT_LANES]] inline void storeFour (const SectionLanes<Double4>& lanes, Sections& a, Sections& b, std::size_t k) noexcept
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

// Section k of both filters over samples from..to - 1, in place.
void runSection (Sections& a, Sections& b, std::size_t k, lanes::Double2* samples, int from, int to) noexcept
{
    BiquadPair section (a[k], b[k]);
    for (int i = from; i < to; ++i)
        samples[i] = section.process (samples[i]);
    section.storeStates (a[k], b[k]);
}
} // namespace

[[gnu::target ("avx2")]] void EllipticHalfBand::processBlockStaggered (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples,
                                                                      int count) noexcept
{
    // The way in: section k runs ahead to sample lead - 1 - k, so that every
    // section has its first input waiting.
    for (int k = 0; k < lead; ++k)
        runSection (a.sections, b.sections, static_cast<std::size_t> (k), samples, 0, lead - k);

    SectionLanes<Double4> first = loadFour (a.sections, b.sections, 0); // sections 0 and 1
    SectionLanes<Double4> middle = loadFour (a.sections, b.sections, 2); // sections 2 and 3
    const Biquad &lastA = a.sections[4], &lastB = b.sections[4];
    SectionLanes<lanes::Double2> last { { lastA.b0, lastB.b0 }, { lastA.b1, lastB.b1 }, { lastA.b2, lastB.b2 }, { lastA.a1, lastB.a1 },
                                 { lastA.a2, lastB.a2 }, { lastA.s1, lastB.s1 }, { lastA.s2, lastB.s2 } };

    // The outputs in flight: section 0's of sample lead - 1 down to section
    // 3's of sample 0.
    __m256d firstOut = _mm256_set_m128d (samples[lead - 2], samples[lead - 1]);
    __m256d middleOut = _mm256_set_m128d (samples[lead - 4], samples[lead - 3]);
    int t = lead;
    for (; t < count; ++t)
    {
        const __m256d firstIn = _mm256_insertf128_pd (_mm256_castpd128_pd256 (samples[t]), _mm256_castpd256_pd128 (firstOut), 1);
        const __m256d middleIn = _mm256_permute2f128_pd (firstOut, middleOut, 0x21);
        const __m128d lastIn = _mm256_extractf128_pd (middleOut, 1);
        firstOut = first.process (firstIn);
        middleOut = middle.process (middleIn);
        samples[t - lead] = last.process (lastIn);
    }

    storeFour (first, a.sections, b.sections, 0);
    storeFour (middle, a.sections, b.sections, 2);
    a.sections[4].s1 = last.s1[0];
    b.sections[4].s1 = last.s1[1];
    a.sections[4].s2 = last.s2[0];
    b.sections[4].s2 = last.s2[1];

    // The way out: each section after the first catches up with the end.
    samples[t - 1] = _mm256_castpd256_pd128 (firstOut);
    samples[t - 2] = _mm256_extractf128_pd (firstOut, 1);
    samples[t - 3] = _mm256_castpd256_pd128 (middleOut);
    samples[t - 4] = _mm256_extractf128_pd (middleOut, 1);
    for (int k = 1; k < sectionCount; ++k)
        runSection (a.sections, b.sections, static_cast<std::size_t> (k), samples, count - k, count);
}
