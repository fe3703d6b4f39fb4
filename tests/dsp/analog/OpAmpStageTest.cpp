#include "dsp/analog/stages/OpAmpStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double volts = 3.472; // per digital full-scale unit
constexpr double saturationVolts = 15.0;

// A table of the layout the circuit tables use, filled from a known curve, so
// that the expected output is known independently of the circuit simulation.
OpAmpTable tableFrom (const std::function<double (double)>& transfer)
{
    OpAmpTable table;
    table.deviation.resize (OpAmpTable::pointCount);
    table.antiderivative.resize (OpAmpTable::pointCount);
    for (int i = 0; i < OpAmpTable::pointCount; ++i)
    {
        const double v = i * table.step - table.range;
        table.deviation[static_cast<size_t> (i)] = transfer (v) - v;
    }
    table.antiderivative[0] = 0.0;
    for (size_t i = 1; i < table.antiderivative.size(); ++i)
        table.antiderivative[i] = table.antiderivative[i - 1] + 0.5 * (table.deviation[i - 1] + table.deviation[i]) * table.step;
    return table;
}

double softClip (double v) { return saturationVolts * std::tanh (v / saturationVolts); }

const OpAmpTable& softClipTable()
{
    static const OpAmpTable table = tableFrom (softClip);
    return table;
}

const OpAmpTable& straightTable()
{
    static const OpAmpTable table = tableFrom ([] (double v) { return v; });
    return table;
}

// Energy of a sampled signal at one frequency (Goertzel), as a mean square.
double energyAt (const std::vector<float>& x, double frequencyHz, double rate)
{
    const double w = 2.0 * std::numbers::pi * frequencyHz / rate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x)
    {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    const double n = static_cast<double> (x.size());
    const bool dcOrNyquist = frequencyHz == 0.0 || 2.0 * frequencyHz == rate;
    return (dcOrNyquist ? 1.0 : 2.0) * power / (n * n);
}
} // namespace

TEST (OpAmpStage, ConstantSettlesInOneSampleToTheTransferCurve)
{
    for (float level : { 0.1f, 1.0f, -2.5f, 4.0f, 6.5f })
    {
        OpAmpStage stage;
        stage.prepare (48000.0, false, softClipTable());
        stage.process (level);
        const double expected = softClip (level * volts) / volts;
        for (int n = 1; n < 4; ++n)
            EXPECT_NEAR (stage.process (level), expected, 1e-5) << "level " << level << ", sample " << n;
    }
}

// At 48 kHz the 13 V/us limit is 270.8 V per sample, beyond any in-range step;
// at 1 MHz it is 13 V, so a 0 -> 6 step (20.8 V) needs two samples.
TEST (OpAmpStage, SlewRateLimitsLargeSteps)
{
    struct Case
    {
        const char* name;
        double rate;
        float step;
        std::vector<double> expectedVolts;
    };
    const Case cases[] = {
        { "48 kHz, full-scale step", 48000.0, 1.0f, { volts, volts } },
        { "48 kHz, largest in-range step", 48000.0, 6.9f, { 6.9 * volts, 6.9 * volts } },
        { "1 MHz, 20.8 V step", 1.0e6, 6.0f, { 13.0, 6.0 * volts } },
        { "4 MHz, 20.8 V step", 4.0e6, 6.0f, { 3.25, 6.5, 9.75, 13.0, 16.25, 19.5, 6.0 * volts } },
    };
    for (const auto& c : cases)
    {
        OpAmpStage stage;
        stage.prepare (c.rate, false, straightTable());
        for (size_t n = 0; n < c.expectedVolts.size(); ++n)
            EXPECT_NEAR (stage.process (c.step) * volts, c.expectedVolts[n], 1e-5) << c.name << ", sample " << n;
    }
}

TEST (OpAmpStage, InputsBeyond24VoltsAreClipped)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        const OpAmpTable& table;
        float input;
        double expected;
    };
    const double clipped = 24.0 / volts;
    const Case cases[] = {
        { "straight, +8", straightTable(), 8.0f, clipped },
        { "straight, -100", straightTable(), -100.0f, -clipped },
        { "straight, +inf", straightTable(), inf, clipped },
        { "soft clip, +7", softClipTable(), 7.0f, softClip (24.0) / volts },
        { "soft clip, -inf", softClipTable(), -inf, softClip (-24.0) / volts },
    };
    for (const auto& c : cases)
    {
        OpAmpStage stage;
        stage.prepare (48000.0, false, c.table);
        stage.process (c.input);
        EXPECT_NEAR (stage.process (c.input), c.expected, 1e-5) << c.name;
    }
}

// The 9 Hz blocker lets a constant decay as exp(-2 pi 9 t); without it DC passes.
TEST (OpAmpStage, DcBlockerRemovesConstantsWithItsNineHertzDecay)
{
    const double rate = 48000.0;
    OpAmpStage blocked, open;
    blocked.prepare (rate, true, straightTable());
    open.prepare (rate, false, straightTable());
    for (int n = 1; n <= 4800; ++n)
    {
        const float y = blocked.process (0.5f);
        const float z = open.process (0.5f);
        if (n % 1200 == 0)
        {
            const double t = n / rate;
            EXPECT_NEAR (y, 0.5 * std::exp (-2.0 * std::numbers::pi * 9.0 * t), 0.005 * 0.5) << "after " << t * 1000.0 << " ms";
            EXPECT_FLOAT_EQ (z, 0.5f) << "after " << t * 1000.0 << " ms without the blocker";
        }
    }
}

// A NaN sample behaves like a 0 sample: the stage carries on exactly as if it
// had been given silence, and never emits a non-finite value.
TEST (OpAmpStage, NanInputCountsAsSilence)
{
    OpAmpStage withNan, withZero;
    withNan.prepare (48000.0, true, softClipTable());
    withZero.prepare (48000.0, true, softClipTable());
    for (int n = 0; n < 400; ++n)
    {
        const float x = 3.0f * static_cast<float> (std::sin (0.05 * n));
        const bool gap = n % 50 == 7;
        const float a = withNan.process (gap ? std::numeric_limits<float>::quiet_NaN() : x);
        const float b = withZero.process (gap ? 0.0f : x);
        ASSERT_TRUE (std::isfinite (a)) << "sample " << n;
        ASSERT_EQ (a, b) << "sample " << n;
    }
}

// A full-scale 7 kHz sine, driven six times harder (20.8 V peak) at 48 kHz,
// into the soft test curve and into the circuit's 19 V curve, which clips
// hard near its rails. Harmonics above 24 kHz fold back onto
// frequencies that are no harmonics; their energy, relative to the
// fundamental, is compared with the same curve read without anti-aliasing.
TEST (OpAmpStage, AntiderivativeAntiAliasingReducesFoldedHarmonics)
{
    const double rate = 48000.0, toneHz = 7000.0;
    const int length = 48000; // a whole number of cycles: every product sits on a 1 Hz bin
    const double drive = 6.0;

    auto measureAliasDb = [&] (const std::function<float (float)>& stage) {
        std::vector<float> y (length);
        for (int n = -2000; n < length; ++n) // lead-in lets the stage settle
        {
            const float out = stage (static_cast<float> (drive * std::sin (2.0 * std::numbers::pi * toneHz * n / rate)));
            if (n >= 0)
                y[static_cast<size_t> (n)] = out;
        }
        double total = 0.0;
        for (float v : y)
            total += static_cast<double> (v) * v;
        total /= length;
        double harmonics = energyAt (y, 0.0, rate);
        for (double f = toneHz; f < 0.5 * rate; f += toneHz)
            harmonics += energyAt (y, f, rate);
        return 10.0 * std::log10 ((total - harmonics) / energyAt (y, toneHz, rate));
    };

    const std::pair<const char*, const OpAmpTable*> curves[] = { { "soft test curve", &softClipTable() },
                                                                 { "19 V circuit curve", &opAmpTableFor (19.0) } };
    for (const auto& [name, table] : curves)
    {
        OpAmpStage stage;
        stage.prepare (rate, false, *table);
        const double withAdaaDb = measureAliasDb ([&] (float x) { return stage.process (x); });
        const double withoutAdaaDb = measureAliasDb ([&] (float x) {
            const double z = std::clamp (x * volts, -table->range, table->range);
            return static_cast<float> ((z + table->deviationAt (z)) / volts);
        });
        std::printf ("%s: alias energy re fundamental %.2f dB with anti-aliasing, %.2f dB without\n", name, withAdaaDb, withoutAdaaDb);
        EXPECT_LT (withAdaaDb, withoutAdaaDb - 10.0) << name;
    }
}
