/*
 * Tests for StripFilters: a unit sine is run through one or both sections, and the energy ratio
 * measured after settling is compared with the analytic bilinear Butterworth magnitude, so the
 * sections must match that formula near Nyquist as well as at low frequencies. Sections that are
 * switched out must return every sample bit for bit. A fixture parameterised on the section
 * inspects its Biquad state and coefficients directly. Every test calls prepare before setHighPass
 * or setLowPass, and both of those before processSample.
 */
#include "dsp/strip/StripFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
// Steady-state gain in dB of the filters for a unit sine, measured over one
// second (a whole number of cycles for whole-hertz frequencies) after one
// second of settling.
double measuredGainDb (StripFilters& filters, double frequencyHz, double sampleRate)
{
    // The rate is truncated to a whole sample count; every rate used here is a whole number.
    const int oneSecond = static_cast<int> (sampleRate);
    double inputEnergy = 0.0, outputEnergy = 0.0;
    for (int i = 0; i < 2 * oneSecond; ++i)
    {
        // The phase is computed from the absolute index rather than accumulated, so it does not
        // drift over the two seconds.
        const float x = static_cast<float> (std::sin (2.0 * std::numbers::pi * frequencyHz * i / sampleRate));
        const float y = filters.processSample (x);
        // Only the second second is summed, so the filter's start-up transient is left out.
        if (i >= oneSecond)
        {
            inputEnergy += static_cast<double> (x) * x;
            outputEnergy += static_cast<double> (y) * y;
        }
    }
    // The ratio is of energies, so 10·log10 gives the amplitude gain in dB; a silent output would
    // give minus infinity.
    return 10.0 * std::log10 (outputEnergy / inputEnergy);
}

// Magnitude of a second-order Butterworth after the bilinear transform: the
// analog response 1 / sqrt(1 + (f/fc)^4) on prewarped frequencies.
double butterworthGainDb (double frequencyHz, double cornerHz, double sampleRate, bool highPass)
{
    // The bilinear transform maps frequency f to tan(pi·f/fs); for example, 100 Hz at 48 kHz
    // becomes tan(pi/480), about 0.00654.
    const double warped = std::tan (std::numbers::pi * frequencyHz / sampleRate);
    const double warpedCorner = std::tan (std::numbers::pi * cornerHz / sampleRate);
    // Inverting the ratio turns the low-pass formula into its high-pass mirror. At the corner the
    // ratio is 1, giving -10·log10(2) = -3.01 dB. One octave below a 100 Hz high-pass the ratio is
    // close to 2, giving -10·log10(17) ≈ -12.30 dB.
    const double ratio = highPass ? warpedCorner / warped : warped / warpedCorner;
    return -10.0 * std::log10 (1.0 + std::pow (ratio, 4.0));
}
} // namespace

TEST (FiltersMagnitude, SineLevelsFollowTheButterworthResponse)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        bool highPass;
        float cornerHz;
        double probeHz;
    };
    // The corners near Nyquist (7.5 kHz probed at 15 kHz, and 18 kHz at 44.1 kHz) are where the
    // prewarped response departs most from the analog one.
    const Case cases[] = {
        { "high-pass 100 Hz at its corner", 48000.0, true, 100.0f, 100.0 },
        { "high-pass 100 Hz one octave down", 48000.0, true, 100.0f, 50.0 },
        { "high-pass 100 Hz two octaves down", 48000.0, true, 100.0f, 25.0 },
        { "high-pass 100 Hz in the pass band", 48000.0, true, 100.0f, 1000.0 },
        { "high-pass 315 Hz at its corner", 48000.0, true, 315.0f, 315.0 },
        { "low-pass 7500 Hz at its corner", 48000.0, false, 7500.0f, 7500.0 },
        { "low-pass 7500 Hz one octave up", 48000.0, false, 7500.0f, 15000.0 },
        { "low-pass 18 kHz at its corner, 44.1 kHz", 44100.0, false, 18000.0f, 18000.0 },
        { "low-pass 18 kHz in the pass band, 44.1 kHz", 44100.0, false, 18000.0f, 1000.0 },
        { "low-pass 18 kHz at its corner, 96 kHz", 96000.0, false, 18000.0f, 18000.0 },
    };
    for (const auto& c : cases)
    {
        // A fresh object for each case keeps one case's filter state out of the next.
        StripFilters filters;
        filters.prepare (c.sampleRate);
        if (c.highPass)
            filters.setHighPass (c.cornerHz, true);
        else
            filters.setLowPass (c.cornerHz, true);
        const double expected = butterworthGainDb (c.probeHz, c.cornerHz, c.sampleRate, c.highPass);
        EXPECT_NEAR (measuredGainDb (filters, c.probeHz, c.sampleRate), expected, 0.02) << c.name;
    }
}

// The two published figures: -3 dB at the corner and about -12.3 dB one
// octave below a 100 Hz high-pass (12 dB per octave plus the corner's 0.3 dB).
TEST (FiltersMagnitude, HighPassCornerAndSlopeFigures)
{
    StripFilters filters;
    filters.prepare (48000.0);
    filters.setHighPass (100.0f, true);
    EXPECT_NEAR (measuredGainDb (filters, 100.0, 48000.0), -3.01, 0.03);
    EXPECT_NEAR (measuredGainDb (filters, 50.0, 48000.0), -12.3, 0.05);
}

TEST (FiltersMagnitude, BothSectionsInSeriesMultiplyTheirResponses)
{
    StripFilters filters;
    filters.prepare (48000.0);
    filters.setHighPass (100.0f, true);
    filters.setLowPass (10000.0f, true);
    for (const double probeHz : { 50.0, 1000.0, 15000.0 })
    {
        // The sections run in series, so their magnitudes multiply and their dB values add.
        const double expected = butterworthGainDb (probeHz, 100.0, 48000.0, true)
                              + butterworthGainDb (probeHz, 10000.0, 48000.0, false);
        EXPECT_NEAR (measuredGainDb (filters, probeHz, 48000.0), expected, 0.02) << probeHz << " Hz";
    }
}

TEST (FiltersMagnitude, SwitchedOutSectionsPassTheSignalUntouched)
{
    StripFilters filters;
    filters.prepare (48000.0);
    filters.setHighPass (315.0f, false);
    filters.setLowPass (7500.0f, false);
    // EXPECT_EQ requires exact equality, including for a value as small as 1e-20, so a bypassed
    // section must leave the sample completely unchanged.
    for (const float x : { 0.5f, -0.25f, 1e-20f, 1.0f })
        EXPECT_EQ (filters.processSample (x), x);
}

// Switching a section in must start it from silence, while moving its
// frequency must leave the state alone.
class FiltersSwitching : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { filters.prepare (48000.0); }

    void set (float hz, bool on)
    {
        // A parameter of true selects the high-pass section and false selects the low-pass.
        if (GetParam())
            filters.setHighPass (hz, on);
        else
            filters.setLowPass (hz, on);
    }
    const Biquad& section() const { return GetParam() ? filters.highPass : filters.lowPass; }
    // Two distinct corners per section, so a move between them must change the coefficients.
    float frequency (bool low) const { return GetParam() ? (low ? 50.0f : 200.0f) : (low ? 8000.0f : 16000.0f); }
    void runSteps (int samples)
    {
        // A square wave of period 100 samples with an offset leaves the section's state non-zero.
        for (int i = 0; i < samples; ++i)
            filters.processSample (i % 100 < 50 ? 0.8f : -0.3f);
    }

    StripFilters filters;
};

TEST_P (FiltersSwitching, SwitchingInClearsTheState)
{
    set (frequency (true), true);
    runSteps (1000);
    // Unless the state has moved first, the later zero checks would prove nothing.
    ASSERT_NE (section().s1, 0.0);
    set (frequency (true), false);
    set (frequency (true), true);
    EXPECT_EQ (section().s1, 0.0);
    EXPECT_EQ (section().s2, 0.0);
    // A cleared section fed zero must give exactly zero.
    EXPECT_EQ (filters.processSample (0.0f), 0.0f);
}

TEST_P (FiltersSwitching, MovingTheFrequencyKeepsTheState)
{
    set (frequency (true), true);
    runSteps (1000);
    const double s1 = section().s1, s2 = section().s2;
    const double b0 = section().b0;
    set (frequency (false), true);
    EXPECT_EQ (section().s1, s1);
    EXPECT_EQ (section().s2, s2);
    // The coefficient must differ, so the kept state is not explained by the retune doing nothing.
    EXPECT_NE (section().b0, b0);
}

TEST_P (FiltersSwitching, StaysOnKeepsTheStateAcrossBlocks)
{
    set (frequency (true), true);
    runSteps (1000);
    const double s1 = section().s1;
    // Re-sending the same "on" setting, as happens at each block, must not count as switching the
    // section in.
    set (frequency (true), true);
    EXPECT_EQ (section().s1, s1);
}

INSTANTIATE_TEST_SUITE_P (Filters, FiltersSwitching, ::testing::Values (true, false),
                          [] (const auto& info) { return std::string (info.param ? "HighPass" : "LowPass"); });
