/*
 * Designs single biquad EQ sections and checks them against their analog prototypes, with every
 * response computed in double precision from the section's transfer function on the unit circle.
 * Bells are compared with an analog bell whose Q is the nominal Q times a gain-dependent factor.
 * Shelves are compared with the cookbook analog shelves mapped through the bilinear warp. Both
 * matched-peak designs, the passthrough for near-zero gains, and a sweep of all four bands at five
 * host rates are also covered. The design rate is always twice the host rate, and every
 * designEqBand call passes proportionalQ as its last argument.
 */
#include "dsp/strip/EqBandDesign.h"
#include "dsp/strip/EqBandSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using Complex = std::complex<double>;
constexpr double pi = std::numbers::pi;
constexpr float proportionalQ = 0.7f;

// Response of a designed section at fHz, from its transfer function on the unit circle.
Complex digitalResponse (const Biquad& s, double fHz, double rate)
{
    // zInv is e^{-jω} with ω = 2π f / rate. At f = 0 it is 1, so the response is the sum of the
    // b's over 1 + a1 + a2. At f = rate / 2 it is -1, giving (b0 - b1 + b2) / (1 - a1 + a2).
    const Complex zInv = std::polar (1.0, -2.0 * pi * fHz / rate);
    return (s.b0 + s.b1 * zInv + s.b2 * zInv * zInv) / (1.0 + s.a1 * zInv + s.a2 * zInv * zInv);
}

double digitalDb (const Biquad& s, double fHz, double rate)
{
    // A zero magnitude gives minus infinity, which would fail any EXPECT_NEAR it reaches.
    return 20.0 * std::log10 (std::abs (digitalResponse (s, fHz, rate)));
}

double toDb (Complex h) { return 20.0 * std::log10 (std::abs (h)); }

// The analog bell: gain G at its centre, sqrt(G) at its band edges 1/Q apart.
Complex analogBell (double fHz, double centreHz, double gainDb, double q)
{
    // For +18 dB, sqrtG = 10^(18/40) ≈ 7.94. At the centre, s = j, the s² and 1 terms cancel. That
    // leaves (j sqrtG / q) / (j / (sqrtG q)) = sqrtG² = G, which is exactly 18 dB for any q.
    const double sqrtG = std::pow (10.0, gainDb / 40.0);
    // The frequency is normalised to the centre, so the centre sits at s = j.
    const Complex s (0.0, fHz / centreHz);
    return (s * s + s * sqrtG / q + 1.0) / (s * s + s / (sqrtG * q) + 1.0);
}

// The cookbook's analog shelves, with A = 10^(gain/40).
Complex analogShelf (EqBandType type, Complex s, double gainDb, double q)
{
    const double a = std::pow (10.0, gainDb / 40.0);
    const double k = std::sqrt (a) / q;
    if (type == EqBandType::LowShelf)
        return a * (s * s + k * s + a) / (a * s * s + k * s + 1.0);
    // Low shelf: s → 0 gives a·a = A², the full gain, and s → ∞ gives 1. The high shelf is the
    // mirror image, 1 at DC and A² as s → ∞.
    return a * (a * s * s + k * s + 1.0) / (s * s + k * s + a);
}

bool isStable (const Biquad& s)
{
    // The stability triangle for the denominator 1 + a1 z⁻¹ + a2 z⁻². The inequalities are strict,
    // so poles on the unit circle count as unstable.
    return std::abs (s.a2) < 1.0 && std::abs (s.a1) < 1.0 + s.a2;
}

bool allFinite (const Biquad& s)
{
    return std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.b2) && std::isfinite (s.a1) && std::isfinite (s.a2);
}

std::vector<double> logSpaced (double from, double to, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back (from * std::pow (to / from, static_cast<double> (i) / (count - 1)));
    return values;
}
} // namespace

// Bells at twice a 48 kHz host rate. `qFactor` is the documented narrowing:
// 1.7 times the nominal Q at +-18 dB, 1.35 times at +-9 dB.
TEST (EqBandDesign, BellsMatchTheAnalogBellAtCentreAndInternalNyquist)
{
    struct Case
    {
        const char* name;
        float freqHz, gainDb, q;
        double qFactor;
    };
    const Case cases[] = {
        { "LMF 580 Hz +18 dB Q 1", 580.0f, 18.0f, 1.0f, 1.7 },
        { "LMF 580 Hz -18 dB Q 1", 580.0f, -18.0f, 1.0f, 1.7 },
        { "HMF 8700 Hz +9 dB Q 0.3", 8700.0f, 9.0f, 0.3f, 1.35 },
        { "HMF 3600 Hz -9 dB Q 9", 3600.0f, -9.0f, 9.0f, 1.35 },
        { "HF bell 17 kHz +18 dB Q 0.71", 17000.0f, 18.0f, 0.71f, 1.7 },
        { "LF bell 33 Hz -18 dB Q 2", 33.0f, -18.0f, 2.0f, 1.7 },
    };
    const double rate = 96000.0;
    for (const auto& c : cases)
    {
        Biquad section;
        designEqBand (section, { EqBandType::Peak, c.freqHz, c.gainDb, c.q }, rate, proportionalQ);
        // For example, nominal Q 1 at ±18 dB is compared against an analog bell of Q 1.7.
        const double designQ = c.q * c.qFactor;

        EXPECT_NEAR (digitalDb (section, c.freqHz, rate), c.gainDb, 1e-3) << c.name << ": centre";
        // At 96 kHz the internal Nyquist frequency is 48 kHz. The analog bell is evaluated there
        // without warping, so this checks the design pins the digital Nyquist gain to the unwarped
        // analog value.
        EXPECT_NEAR (digitalDb (section, 0.5 * rate, rate), toDb (analogBell (0.5 * rate, c.freqHz, c.gainDb, designQ)), 1e-3)
            << c.name << ": internal Nyquist";
        EXPECT_NEAR (digitalDb (section, 0.0, rate), 0.0, 1e-6) << c.name << ": DC";

        // Well below the internal Nyquist frequency the whole shape follows the
        // analog bell with the narrowed Q (a bell of the nominal Q would miss by
        // decibels); higher up the digital bell is only pinned at the centre
        // and at Nyquist.
        double worstDb = 0.0;
        for (double f : logSpaced (20.0, 20000.0, 200))
            worstDb = std::max (worstDb, std::abs (digitalDb (section, f, rate) - toDb (analogBell (f, c.freqHz, c.gainDb, designQ))));
        // The whole-shape tolerance applies only below 0.05 × 96 kHz = 4.8 kHz. That covers the
        // 580, 3600 and 33 Hz cases. The 8700 and 17000 Hz bells are only printed.
        if (c.freqHz < 0.05 * rate)
        {
            EXPECT_LT (worstDb, 0.01) << c.name << ": worst deviation from the analog bell, 20 Hz - 20 kHz";
        }
        std::printf ("%-30s worst deviation from the analog bell, 20 Hz - 20 kHz: %.4f dB\n", c.name, worstDb);
    }
}

TEST (EqBandDesign, MatchedDesignsEachReproduceTheAnalogBell)
{
    const double rate = 96000.0;
    struct Case
    {
        const char* name;
        double freqHz, gainDb, q;
    };
    const Case cases[] = { { "580 Hz +18 dB Q 1.7", 580.0, 18.0, 1.7 },
                           { "2 kHz -12 dB Q 0.5", 2000.0, -12.0, 0.5 },
                           { "12 kHz +6 dB Q 3", 12000.0, 6.0, 3.0 } };
    for (const auto& c : cases)
    {
        Biquad prescribed, fallback;
        // Both designers report success with a bool. ASSERT_TRUE ends the test on a rejection, so
        // the later checks never see an undesigned section.
        ASSERT_TRUE (designMatchedPeak (prescribed, c.freqHz, c.gainDb, c.q, rate)) << c.name;
        ASSERT_TRUE (designMatchedPeakFallback (fallback, c.freqHz, c.gainDb, c.q, rate)) << c.name;
        // Only the prescribed design is required to hit the analog Nyquist gain. The fallback is
        // judged by its shape over 20 Hz to 20 kHz instead.
        EXPECT_NEAR (digitalDb (prescribed, 0.5 * rate, rate), toDb (analogBell (0.5 * rate, c.freqHz, c.gainDb, c.q)), 1e-3)
            << c.name << ": prescribed Nyquist gain";
        for (const auto* section : { &prescribed, &fallback })
        {
            const std::string name = std::string (c.name) + (section == &prescribed ? ", prescribed Nyquist" : ", magnitude-matched");
            EXPECT_NEAR (digitalDb (*section, c.freqHz, rate), c.gainDb, 1e-3) << name;
            EXPECT_NEAR (digitalDb (*section, 0.0, rate), 0.0, 1e-6) << name;
            EXPECT_TRUE (isStable (*section)) << name;
            double worstDb = 0.0;
            for (double f : logSpaced (20.0, 20000.0, 200))
                worstDb = std::max (worstDb, std::abs (digitalDb (*section, f, rate) - toDb (analogBell (f, c.freqHz, c.gainDb, c.q))));
            if (section == &fallback)
            {
                // Only the fallback has a shape tolerance here; the prescribed design's deviation
                // is printed, not checked.
                EXPECT_LT (worstDb, 0.05) << name << ": worst deviation from the analog bell, 20 Hz - 20 kHz";
            }
            std::printf ("%-50s worst deviation from the analog bell, 20 Hz - 20 kHz: %.4f dB\n", name.c_str(), worstDb);
        }
    }
}

TEST (EqBandDesign, RejectedMatchedDesignLeavesTheSectionAlone)
{
    // Every coefficient and both state fields hold distinct non-default values, so any write by a
    // rejected design shows up in the byte comparison below.
    Biquad section { 0.5, 0.25, 0.125, -0.5, 0.25, 0.75, -0.75 };
    const Biquad before = section;
    // At 0 dB the matched design is degenerate (no gain to match).
    EXPECT_FALSE (designMatchedPeak (section, 1000.0, 0.0, 1.0, 96000.0));
    // memcmp compares the whole object byte for byte, state fields included.
    EXPECT_EQ (0, std::memcmp (&section, &before, sizeof section));
}

// Shelves are the bilinear transforms of the cookbook's analog shelves, so
// the digital response at f equals the analog one at the prewarped frequency.
TEST (EqBandDesign, ShelvesFollowTheWarpedAnalogShelf)
{
    struct Case
    {
        const char* name;
        bool low, hiQ;
        float freqHz, gainDb;
        double designQ; // nominal Q times the documented narrowing
    };
    const Case cases[] = {
        { "LF shelf 100 Hz +18 dB", true, false, 100.0f, 18.0f, 0.71 * 1.7 },
        { "LF shelf 100 Hz +18 dB Hi-Q", true, true, 100.0f, 18.0f, 2.0 * 1.7 },
        { "LF shelf 370 Hz -9 dB", true, false, 370.0f, -9.0f, 0.71 * 1.35 },
        { "LF shelf 33 Hz -9 dB Hi-Q", true, true, 33.0f, -9.0f, 2.0 * 1.35 },
        { "HF shelf 7 kHz +9 dB", false, false, 7000.0f, 9.0f, 0.71 * 1.35 },
        { "HF shelf 7 kHz +9 dB Hi-Q", false, true, 7000.0f, 9.0f, 2.0 * 1.35 },
        { "HF shelf 17 kHz -18 dB", false, false, 17000.0f, -18.0f, 0.71 * 1.7 },
        { "HF shelf 1500 Hz -18 dB Hi-Q", false, true, 1500.0f, -18.0f, 2.0 * 1.7 },
    };
    const double rate = 96000.0;
    for (const auto& c : cases)
    {
        StripSettings s;
        s.loShelf = s.hiShelf = true;
        s.loHiQ = s.hiHiQ = c.hiQ;
        (c.low ? s.loFreq : s.hiFreq) = c.freqHz;
        (c.low ? s.loGain : s.hiGain) = c.gainDb;
        // Index 0 is taken as the low band and index 3 as the high band; the ASSERT below confirms
        // the expected shelf type.
        const EqBand band = eqBandsForSettings (s)[c.low ? 0 : 3];
        const EqBandType type = c.low ? EqBandType::LowShelf : EqBandType::HighShelf;
        ASSERT_EQ (band.type, type) << c.name;

        Biquad section;
        designEqBand (section, band, rate, proportionalQ);
        // The bilinear transform maps digital f to the analog s = j·tan(π f / rate) / prewarp.
        // This puts the corner frequency exactly at s = j, where the cookbook shelf is defined.
        const double prewarp = std::tan (pi * c.freqHz / rate);
        double worstDb = 0.0;
        // The sweep stops at 0.499 × rate because tan(π f / rate) grows without bound at the
        // Nyquist frequency.
        for (double f : logSpaced (10.0, 0.499 * rate, 300))
        {
            const Complex s (0.0, std::tan (pi * f / rate) / prewarp);
            worstDb = std::max (worstDb, std::abs (digitalDb (section, f, rate) - toDb (analogShelf (type, s, c.gainDb, c.designQ))));
        }
        // With the exact warped mapping the match is limited only by rounding, hence the 1e-6 dB
        // bound.
        EXPECT_LT (worstDb, 1e-6) << c.name;

        // The bilinear warp sends analog s = 0 to DC and s = ∞ to Nyquist. So the low shelf's
        // plateau is read at 0 Hz and the high shelf's at rate / 2.
        const double shelfEndHz = c.low ? 0.0 : 0.5 * rate;
        EXPECT_NEAR (digitalDb (section, shelfEndHz, rate), c.gainDb, 1e-6) << c.name << ": shelf plateau";
        EXPECT_TRUE (isStable (section)) << c.name;
    }
}

TEST (EqBandDesign, GainsBelowOneThousandthDbPassExactly)
{
    for (auto type : { EqBandType::LowShelf, EqBandType::Peak, EqBandType::HighShelf })
        for (float gainDb : { 0.0f, 0.00099f, -0.00099f })
            for (float freqHz : { 33.0f, 1000.0f, 17000.0f })
                for (float q : { 0.3f, 9.0f })
                {
                    // Same non-default pattern as above, so overwritten coefficients and preserved
                    // state can both be detected.
                    Biquad section { 0.5, 0.25, 0.125, -0.5, 0.25, 0.75, -0.75 };
                    designEqBand (section, { type, freqHz, gainDb, q }, 96000.0, proportionalQ);
                    const std::string name = "type " + std::to_string (static_cast<int> (type)) + ", " + std::to_string (gainDb) + " dB, "
                                             + std::to_string (freqHz) + " Hz, Q " + std::to_string (q);
                    // Magnitudes under 0.001 dB (here 0 and ±0.00099) must yield an exact unity
                    // section, with b0 = 1 and every other coefficient 0.
                    EXPECT_EQ (section.b0, 1.0) << name;
                    EXPECT_EQ (section.b1, 0.0) << name;
                    EXPECT_EQ (section.b2, 0.0) << name;
                    EXPECT_EQ (section.a1, 0.0) << name;
                    EXPECT_EQ (section.a2, 0.0) << name;
                    EXPECT_EQ (section.s1, 0.75) << name << ": state must survive a redesign";
                    EXPECT_EQ (section.s2, -0.75) << name << ": state must survive a redesign";
                }

    Biquad section;
    // 0.0011 dB sits just above the 0.001 dB cutoff, bracketing it from the other side.
    designEqBand (section, { EqBandType::Peak, 1000.0f, 0.0011f, 1.0f }, 96000.0, proportionalQ);
    EXPECT_NE (section.b0, 1.0) << "0.0011 dB must already be designed";
}

// Every band over its whole knob range, at every common host rate: finite,
// stable, and exactly the asked gain at the centre or on the shelf plateau.
TEST (EqBandDesign, SweepOfEveryBandStaysFiniteStableAndOnTarget)
{
    struct Range
    {
        const char* name;
        double lowHz, highHz;
        std::vector<EqBandType> types;
        std::vector<double> qs;
    };
    // 12 Qs spaced geometrically from 0.3 to 9 for the two mid bands. The LF and HF bands use only
    // 0.71 and 2.
    const auto midQs = logSpaced (0.3, 9.0, 12);
    const Range bands[] = {
        { "LF", 33.0, 370.0, { EqBandType::LowShelf, EqBandType::Peak }, { 0.71, 2.0 } },
        { "LMF", 190.0, 2000.0, { EqBandType::Peak }, midQs },
        { "HMF", 800.0, 8700.0, { EqBandType::Peak }, midQs },
        { "HF", 1500.0, 17000.0, { EqBandType::HighShelf, EqBandType::Peak }, { 0.71, 2.0 } },
    };
    int failures = 0;
    // 5 host rates × bands × types × Qs × 30 frequencies × 73 gains, running from -18 to +18 dB in
    // 0.5 dB steps.
    for (double hostRate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto& range : bands)
            for (auto type : range.types)
                for (double q : range.qs)
                    for (double f : logSpaced (range.lowHz, range.highHz, 30))
                        for (int step = -36; step <= 36; ++step)
                        {
                            const double rate = 2.0 * hostRate;
                            const float gainDb = 0.5f * static_cast<float> (step);
                            Biquad section;
                            designEqBand (section, { type, static_cast<float> (f), gainDb, static_cast<float> (q) }, rate, proportionalQ);
                            // The peak target is cast to float so the response is read at exactly
                            // the frequency the design received. Shelves are read at their
                            // plateau: DC for the low shelf, the design rate's Nyquist frequency
                            // for the high shelf.
                            const double targetHz = type == EqBandType::Peak ? static_cast<float> (f)
                                                    : type == EqBandType::LowShelf ? 0.0 : 0.5 * rate;
                            const bool ok = allFinite (section) && isStable (section)
                                            && std::abs (digitalDb (section, targetHz, rate) - gainDb) < 1e-3;
                            // Only the first 10 failures are reported, to keep the output short.
                            // The counter keeps running, so the final check still sees the total.
                            if (! ok && ++failures <= 10)
                                ADD_FAILURE() << range.name << " type " << static_cast<int> (type) << " at " << f << " Hz, "
                                              << gainDb << " dB, Q " << q << ", host rate " << hostRate;
                        }
    EXPECT_EQ (failures, 0);
}
