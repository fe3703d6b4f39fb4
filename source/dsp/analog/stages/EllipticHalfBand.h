#pragma once

#include "dsp/TwoLanes.h"
#include "dsp/strip/Biquad.h"

#include <array>

// Fixed 10th-order elliptic lowpass for resampling by two: at the doubled rate
// it passes up to 0.225 of that rate within 0.02 dB and rejects everything
// from 0.25 of it (the host Nyquist frequency) upward by at least 65 dB.
class EllipticHalfBand
{
public:
    static constexpr int sectionCount = 5; // second-order sections in series
    using Sections = std::array<Biquad, sectionCount>;

    EllipticHalfBand() noexcept;

    void clear() noexcept;
    double process (double x) noexcept;
    // count samples in place, section by section, so that each section's
    // loop waits only on its own recursion.
    void processBlock (double* samples, int count) noexcept;
    // The same for pairs of a sample (at even indices) and an input of exactly
    // 0 (at odd ones, whose values are ignored), skipping the first section's
    // products with the zero.
    void processSampleAndZeroPairs (double* samples, int pairs) noexcept;

    // processBlock and processSampleAndZeroPairs for two filters at once,
    // filter a in the first lane of every sample and filter b in the second.
    // Where the processor has AVX2, longer blocks run with the sections
    // staggered (see EllipticHalfBandStaggered.cpp).
    static void processBlock (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples, int count) noexcept;
    static void processSampleAndZeroPairs (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples, int pairs) noexcept;

private:
    static constexpr int minimumStaggered = 16; // shorter blocks do not repay the way in and out
    static bool canStagger (int count) noexcept;
    static void processBlockStaggered (EllipticHalfBand& a, EllipticHalfBand& b, lanes::Double2* samples, int count) noexcept;

    Sections sections;
};
