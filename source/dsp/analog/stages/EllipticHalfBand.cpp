#include "EllipticHalfBand.h"

#include "dsp/EightLanes.h"
#include "dsp/strip/BiquadPair.h"

#include <cstddef>

namespace
{
struct SectionCoefficients
{
    double b0, b1, b2, a1, a2;
};

// Five second-order sections of the elliptic design (a0 = 1); the first
// carries the overall gain, the others place their zeros on the unit circle
// in the stopband.
constexpr std::array<SectionCoefficients, EllipticHalfBand::sectionCount> halfBandSections { {
    { 0.01353226862496, 0.02428624281601, 0.01353226862496, -0.7376287373048, 0.1867022128456 },
    { 1.0, 0.8770500270733, 1.0, -0.5766676138656, 0.4340984170267 },
    { 1.0, 0.276801040231, 1.0, -0.4091842374924, 0.6957317118635 },
    { 1.0, 0.0137159734504, 1.0, -0.3092622540854, 0.8641353980366 },
    { 1.0, -0.08112339330491, 1.0, -0.2706034399735, 0.9619302718804 },
} };
} // namespace

EllipticHalfBand::EllipticHalfBand() noexcept
{
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        const auto& c = halfBandSections[i];
        sections[i] = Biquad { c.b0, c.b1, c.b2, c.a1, c.a2, 0.0, 0.0 };
    }
}

void EllipticHalfBand::clear() noexcept
{
    for (auto& section : sections)
        section.clear();
}

double EllipticHalfBand::process (double x) noexcept
{
    processBlock (&x, 1);
    return x;
}

// Every sample runs through all five sections before the next: the
// sections' recursions are independent of each other, so the processor
// overlaps them across samples. The loops run on copies of the sections,
// which the stores to the samples cannot alias, so that the states stay in
// registers.
void EllipticHalfBand::processBlock (double* samples, int count) noexcept
{
    auto s = sections;
    for (int i = 0; i < count; ++i)
    {
        double x = samples[i];
        for (auto& section : s)
            x = section.process (x);
        samples[i] = x;
    }
    sections = s;
}

void EllipticHalfBand::processSampleAndZeroPairs (double* samples, int pairs) noexcept
{
    auto s = sections;
    for (int i = 0; i < pairs; ++i)
    {
        double a = s[0].process (samples[2 * i]);
        double b = s[0].processZeroInput();
        for (std::size_t k = 1; k < s.size(); ++k)
        {
            a = s[k].process (a);
            b = s[k].process (b);
        }
        samples[2 * i] = a;
        samples[2 * i + 1] = b;
    }
    sections = s;
}

namespace
{
using Sections = EllipticHalfBand::Sections;
using SectionPairs = std::array<BiquadPair, EllipticHalfBand::sectionCount>;

SectionPairs loadPairs (const Sections& a, const Sections& b) noexcept
{
    return { { { a[0], b[0] }, { a[1], b[1] }, { a[2], b[2] }, { a[3], b[3] }, { a[4], b[4] } } };
}

void storePairs (const SectionPairs& pairs, Sections& a, Sections& b) noexcept
{
    for (std::size_t k = 0; k < pairs.size(); ++k)
        pairs[k].storeStates (a[k], b[k]);
}
} // namespace

bool EllipticHalfBand::canStagger (int count) noexcept { return count >= minimumStaggered && eight::hasEightLanes(); }

void EllipticHalfBand::processBlock (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples, int count) noexcept
{
    if (canStagger (count))
        return processBlockStaggered (a, b, samples, count);
    auto s = loadPairs (a.sections, b.sections);
    for (int i = 0; i < count; ++i)
    {
        lanes::Double2 x = samples[i];
        for (auto& section : s)
            x = section.process (x);
        samples[i] = x;
    }
    storePairs (s, a.sections, b.sections);
}

// Staggered, the zero phases go through the sections as inputs of 0. The
// products with the zero are exactly 0, so every value is the same; only an
// output of exactly 0 may come out with the other sign.
void EllipticHalfBand::processSampleAndZeroPairs (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples, int pairs) noexcept
{
    if (canStagger (2 * pairs))
    {
        for (int i = 0; i < pairs; ++i)
            samples[2 * i + 1] = lanes::Double2 {};
        return processBlockStaggered (a, b, samples, 2 * pairs);
    }
    auto s = loadPairs (a.sections, b.sections);
    for (int i = 0; i < pairs; ++i)
    {
        lanes::Double2 x = s[0].process (samples[2 * i]);
        lanes::Double2 y = s[0].processZeroInput();
        for (std::size_t k = 1; k < s.size(); ++k)
        {
            x = s[k].process (x);
            y = s[k].process (y);
        }
        samples[2 * i] = x;
        samples[2 * i + 1] = y;
    }
    storePairs (s, a.sections, b.sections);
}
