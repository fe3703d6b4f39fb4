#include "dsp/analog/stages/Langevin.h"
#include "dsp/analog/stages/LangevinTable.h"
#include "dsp/analog/stages/TransformerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

std::vector<float> sine (double frequencyHz, float amplitude, int samples)
{
    std::vector<float> x (static_cast<size_t> (samples));
    for (int i = 0; i < samples; ++i)
        x[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * frequencyHz * i / rate));
    return x;
}

// Amplitude of one harmonic of frequencyHz over a whole number of cycles.
double harmonicAmplitude (const std::vector<float>& y, double frequencyHz, int harmonic)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * std::numbers::pi * frequencyHz * harmonic / rate;
    for (size_t i = 0; i < y.size(); ++i)
        sum += static_cast<double> (y[i]) * std::polar (1.0, -w * static_cast<double> (i));
    return 2.0 * std::abs (sum) / static_cast<double> (y.size());
}

// Total harmonic distortion (harmonics 2 to 9) of a sine through a freshly
// prepared model, measured over the second of two seconds.
double thdPercent (double frequencyHz, float amplitude)
{
    TransformerModel t;
    t.prepare (rate);
    const auto x = sine (frequencyHz, amplitude, 2 * static_cast<int> (rate));
    std::vector<float> y;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float out = t.process (x[i]);
        if (i >= x.size() / 2)
            y.push_back (out);
    }
    double harmonics = 0.0;
    for (int h = 2; h <= 9; ++h)
        harmonics += std::pow (harmonicAmplitude (y, frequencyHz, h), 2.0);
    return 100.0 * std::sqrt (harmonics) / harmonicAmplitude (y, frequencyHz, 1);
}
} // namespace

TEST (TransformerModel, SilenceFromRestStaysAtRest)
{
    TransformerModel t;
    t.prepare (rate);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (t.process (0.0f), 0.0f);
    EXPECT_EQ (t.field, 0.0f);
    EXPECT_EQ (t.magnetisation, 0.0f);
    EXPECT_EQ (t.previousField, 0.0f);
}

// The integrator settles at inputCoeff / leakCoeff = 96 / (2 pi 3) = 5.09
// times the input; the output gain then stays constant.
TEST (TransformerModel, DirectCurrentSettles)
{
    for (const float dc : { 0.01f, 0.1f, -0.5f })
    {
        TransformerModel t;
        t.prepare (rate);
        float out = 0.0f, previous = 0.0f;
        for (int i = 0; i < 2 * static_cast<int> (rate); ++i)
        {
            previous = out;
            out = t.process (dc);
        }
        EXPECT_NEAR (t.field, 96.0 / (2.0 * std::numbers::pi * 3.0) * dc, 0.005 * std::abs (dc) * 5.09) << dc;
        EXPECT_EQ (out, previous) << dc;
        EXPECT_LE (std::abs (out), std::abs (dc)) << dc;
    }
}

// The field is the leaky integral of the signal: 96 / (2 pi f) per unit of
// a sine well above the 3 Hz leak, about 0.76 at 20 Hz and 0.015 at 1 kHz.
TEST (TransformerModel, FieldFollowsTheLeakyIntegral)
{
    for (const double frequencyHz : { 20.0, 100.0, 1000.0 })
    {
        TransformerModel t;
        t.prepare (rate);
        float peak = 0.0f;
        const auto x = sine (frequencyHz, 1.0f, static_cast<int> (rate));
        for (size_t i = 0; i < x.size(); ++i)
        {
            t.process (x[i]);
            if (i > x.size() / 2)
                peak = std::max (peak, std::abs (t.field));
        }
        const double expected = 96.0 / (2.0 * std::numbers::pi * frequencyHz) / std::hypot (1.0, 3.0 / frequencyHz);
        EXPECT_NEAR (peak, expected, 0.01 * expected) << frequencyHz << " Hz";
    }
}

// The magnetisation never leaves [-Ms, Ms] and moves only in the direction
// of the field (the slope is never negative), even far beyond full scale.
TEST (TransformerModel, MagnetisationStaysBoundedAndFollowsTheField)
{
    struct Case
    {
        const char* name;
        double frequencyHz;
        float amplitude;
    };
    const Case cases[] = { { "full-scale 20 Hz", 20.0, 1.0f }, { "10x full-scale 5 Hz", 5.0, 10.0f }, { "tiny 1 kHz", 1000.0, 1e-4f } };
    for (const auto& c : cases)
    {
        TransformerModel t;
        t.prepare (rate);
        float largest = 0.0f;
        for (const float x : sine (c.frequencyHz, c.amplitude, static_cast<int> (rate)))
        {
            const float mBefore = t.magnetisation, hBefore = t.field;
            t.process (x);
            const float dM = t.magnetisation - mBefore, dH = t.field - hBefore;
            largest = std::max (largest, std::abs (t.magnetisation));
            ASSERT_LE (std::abs (t.magnetisation), t.saturation) << c.name;
            ASSERT_GE (dM * dH, 0.0f) << c.name;
        }
        EXPECT_GT (largest, 0.0f) << c.name;
    }
}

// A full-scale 20 Hz sine drives the core well into saturation; a 1 kHz sine
// of the same level barely moves it.
TEST (TransformerModel, LowFrequenciesDistortFarMore)
{
    const double thd20Hz = thdPercent (20.0, 1.0f);
    const double thd1kHz = thdPercent (1000.0, 1.0f);
    RecordProperty ("thd20HzPercent", std::to_string (thd20Hz));
    RecordProperty ("thd1kHzPercent", std::to_string (thd1kHz));
    EXPECT_GT (thd20Hz, 0.5);
    EXPECT_LT (thd1kHz, 0.01);
    EXPECT_GT (thd20Hz, 100.0 * thd1kHz);
}

TEST (TransformerModel, WithoutOutputCoefficientsThePassIsTransparent)
{
    TransformerModel t;
    t.prepare (rate);
    t.oddOrderCoeff = 0.0f;
    t.evenOrderCoeff = 0.0f;
    for (const float x : sine (20.0, 1.0f, 9600))
        ASSERT_EQ (t.process (x), x);
}

TEST (TransformerModel, ResetRestoresThePreparedState)
{
    TransformerModel used, fresh;
    used.prepare (rate);
    fresh.prepare (rate);
    for (const float x : sine (20.0, 1.0f, 4800))
        used.process (x);
    used.reset();
    for (const float x : sine (50.0, 0.7f, 4800))
        ASSERT_EQ (used.process (x), fresh.process (x));
}

// Small signals magnetise the core in proportion, also where the field sits
// around the Langevin series switch (|He / a| near 1e-6).
TEST (TransformerModel, SmallSignalsMagnetiseInProportion)
{
    auto peakMagnetisation = [] (float amplitude) {
        TransformerModel t;
        t.prepare (rate);
        float peak = 0.0f;
        for (const float x : sine (100.0, amplitude, static_cast<int> (rate)))
        {
            t.process (x);
            peak = std::max (peak, std::abs (t.magnetisation));
        }
        return peak;
    };
    const float reference = peakMagnetisation (1e-2f);
    for (const float amplitude : { 1e-6f, 1e-5f, 1e-4f, 1e-3f })
        EXPECT_NEAR (peakMagnetisation (amplitude) / reference, amplitude / 1e-2f, 0.05f * amplitude / 1e-2f) << amplitude;
}

TEST (TransformerLangevin, MatchesKnownValuesAndIsContinuousAtTheSeriesSwitch)
{
    // L(x) = coth x - 1/x; L'(x) = 1 - coth^2 x + 1/x^2.
    struct Case
    {
        double x, value, slope;
    };
    const Case cases[] = {
        { 1.0, 0.31303528549933, 0.27593833903 },
        { -1.0, -0.31303528549933, 0.27593833903 },
        { 10.0, 0.90000000412, 0.00999999176 },
        { 1e-3, 3.33333311e-4, 0.33333326667 },
        { 1e-5, 3.33333333e-6, 0.33333333 },
    };
    for (const auto& c : cases)
    {
        const auto p = langevin (c.x);
        EXPECT_NEAR (p.value, c.value, 1e-8 + 1e-6 * std::abs (c.value)) << c.x;
        EXPECT_NEAR (p.slope, c.slope, 1e-6) << c.x;
    }
    const auto below = langevin (0.9999e-6), above = langevin (1.0001e-6);
    EXPECT_NEAR (below.value, above.value, 1e-3 * above.value);
    EXPECT_NEAR (below.slope, above.slope, 1e-3);
}

// The table against the closed forms, and near 0 (where the closed forms
// cancel) against the series L = x/3 - x^3/45 + 2x^5/945 - x^7/4725,
// L' = 1/3 - x^2/15 + 2x^4/189 - 7x^6/4725; also past its end and for two
// lanes.
TEST (TransformerLangevin, TableFollowsTheClosedForms)
{
    const LangevinTable& table = langevinTable();
    double worstValue = 0.0, worstSlope = 0.0;
    for (int i = -300000; i <= 300000; ++i)
    {
        const double x = i * 8.3e-5 + 1e-9;
        const LangevinPoint got = table (x);
        LangevinPoint expected = langevin (x);
        if (std::abs (x) < 0.05)
        {
            const double x2 = x * x;
            const double x4 = x2 * x2;
            expected = { x * (1.0 / 3.0 - x2 / 45.0 + 2.0 * x4 / 945.0 - x4 * x2 / 4725.0),
                         1.0 / 3.0 - x2 / 15.0 + 2.0 * x4 / 189.0 - 7.0 * x4 * x2 / 4725.0 };
        }
        worstValue = std::max (worstValue, std::abs (got.value - expected.value));
        worstSlope = std::max (worstSlope, std::abs (got.slope - expected.slope));

        const LangevinPair pair = table.atPositions (lanes::Double2 { x, -0.5 * x } * static_cast<double> (LangevinTable::pointsPerUnit));
        const LangevinPoint other = table (-0.5 * x);
        ASSERT_TRUE (pair.value[0] == got.value && pair.slope[0] == got.slope && pair.value[1] == other.value
                     && pair.slope[1] == other.slope)
            << x;
    }
    EXPECT_LT (worstValue, 1e-11);
    EXPECT_LT (worstSlope, 1e-11);
}
