#include "dsp/analog/stages/EqAmpChain.h"
#include "dsp/strip/EqBandDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double volts = 3.472; // per digital full-scale unit

OpAmpTable tableFrom (const std::function<double (double)>& transfer)
{
    OpAmpTable table;
    table.deviation.resize (OpAmpTable::pointCount);
    table.antiderivative.assign (OpAmpTable::pointCount, 0.0);
    for (size_t i = 0; i < table.deviation.size(); ++i)
    {
        const double v = static_cast<double> (i) * table.step - table.range;
        table.deviation[i] = transfer (v) - v;
    }
    for (size_t i = 1; i < table.antiderivative.size(); ++i)
        table.antiderivative[i] = table.antiderivative[i - 1] + 0.5 * (table.deviation[i - 1] + table.deviation[i]) * table.step;
    return table;
}

// Amplifiers that only pass the signal, so that the chain is linear.
const OpAmpTable& straightTable()
{
    static const OpAmpTable table = tableFrom ([] (double v) { return v; });
    return table;
}

// Amplifiers that saturate softly at 15 V.
const OpAmpTable& softClipTable()
{
    static const OpAmpTable table = tableFrom ([] (double v) { return 15.0 * std::tanh (v / 15.0); });
    return table;
}

// Mean-square energy at one frequency (Goertzel); exact for whole cycles.
double energyAt (const std::vector<float>& x, double frequencyHz, double rate)
{
    const double coeff = 2.0 * std::cos (2.0 * pi * frequencyHz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x)
    {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = static_cast<double> (x.size());
    return (frequencyHz == 0.0 ? 1.0 : 2.0) * (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (n * n);
}

// Output of `process` for a sine, after a settling lead-in.
std::vector<float> sineResponse (const std::function<float (float)>& process, double amplitude, double frequencyHz, double rate, int length)
{
    std::vector<float> y (static_cast<size_t> (length));
    for (int n = -4000; n < length; ++n)
    {
        const float out = process (static_cast<float> (amplitude * std::sin (2.0 * pi * frequencyHz * n / rate)));
        if (n >= 0)
            y[static_cast<size_t> (n)] = out;
    }
    return y;
}

double gainDb (const std::vector<float>& y, double amplitude, double frequencyHz, double rate)
{
    return 10.0 * std::log10 (energyAt (y, frequencyHz, rate) / (0.5 * amplitude * amplitude));
}
} // namespace

// With flat bands the chain is the two half-band filters around zero
// insertion: its impulse response is twice the even samples of the
// half-band response convolved with itself (the signal phase).
TEST (EqAmpChain, FlatChainIsTheSignalPhaseOfBothHalfBandFilters)
{
    const int length = 2000;
    EllipticHalfBand halfBand;
    std::vector<double> h (2 * static_cast<size_t> (length));
    for (size_t n = 0; n < h.size(); ++n)
        h[n] = halfBand.process (n == 0 ? 1.0 : 0.0);

    EqAmpChain chain;
    chain.prepare (48000.0, straightTable());
    for (int n = 0; n < 300; ++n) // run something first: prepare must clear it
        chain.process (0.5f * static_cast<float> (std::sin (0.1 * n)));
    chain.prepare (48000.0, straightTable());

    double worstError = 0.0;
    for (int n = 0; n < length / 4; ++n)
    {
        double expected = 0.0;
        for (int k = 0; k <= 2 * n; ++k)
            expected += h[static_cast<size_t> (k)] * h[static_cast<size_t> (2 * n - k)];
        expected *= 2.0;
        worstError = std::max (worstError, std::abs (chain.process (n == 0 ? 1.0f : 0.0f) - expected));
    }
    EXPECT_LT (worstError, 1e-6);
}

// Level response through the whole chain at the host rate: flat up to 0.45
// of the host rate within both half-band ripples, and a boosted band's gain.
TEST (EqAmpChain, HostRateResponseOfTheOversampledBands)
{
    struct Case
    {
        const char* name;
        EqBand lmf;
        double frequencyHz;
        double expectedDb, toleranceDb;
    };
    const Case cases[] = {
        { "flat, 1 kHz", {}, 1000.0, 0.0, 0.04 },
        { "flat, 0.45 of the host rate", {}, 21600.0, 0.0, 0.04 },
        { "LMF 580 Hz +18 dB, at 580 Hz", { EqBandType::Peak, 580.0f, 18.0f, 1.0f }, 580.0, 18.0, 0.04 },
        { "LMF 580 Hz -12 dB, at 580 Hz", { EqBandType::Peak, 580.0f, -12.0f, 1.0f }, 580.0, -12.0, 0.04 },
    };
    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        EqAmpChain chain;
        chain.prepare (rate, straightTable());
        chain.setBand (1, c.lmf);
        const double amplitude = 0.01;
        const auto y = sineResponse ([&] (float x) { return chain.process (x); }, amplitude, c.frequencyHz, rate, 4800);
        EXPECT_NEAR (gainDb (y, amplitude, c.frequencyHz, rate), c.expectedDb, c.toleranceDb) << c.name;
    }
}

// Redesigning a band while it runs keeps its filter state (no click).
TEST (EqAmpChain, SettingABandKeepsItsFilterState)
{
    EqAmpChain chain;
    chain.prepare (48000.0, straightTable());
    chain.setBand (2, { EqBandType::Peak, 3600.0f, 6.0f, 1.0f });
    for (int n = 0; n < 100; ++n)
        chain.process (0.5f * static_cast<float> (std::sin (0.3 * n)));
    const Biquad before = chain.bandFilters[2];
    chain.setBand (2, { EqBandType::Peak, 5600.0f, -6.0f, 2.0f });
    EXPECT_EQ (chain.bandFilters[2].s1, before.s1);
    EXPECT_EQ (chain.bandFilters[2].s2, before.s2);
    EXPECT_NE (chain.bandFilters[2].b0, before.b0);
    EXPECT_EQ (chain.bands[2].freqHz, 5600.0f);
}

// Four saturating amplifiers in series, driven hard by a full-scale 7 kHz sine
// that the HMF band boosts by 12 dB: at twice the rate their products
// above the host Nyquist frequency are filtered away instead of folding back.
TEST (EqAmpChain, OversamplingKeepsAmplifierProductsFromFolding)
{
    const double rate = 48000.0, toneHz = 7000.0, amplitude = 1.0;
    const int length = 48000; // whole cycles: every product sits on a 1 Hz bin
    const EqBand boost { EqBandType::Peak, 7000.0f, 12.0f, 1.0f };

    auto aliasDb = [&] (const std::vector<float>& y) {
        double total = 0.0;
        for (float v : y)
            total += static_cast<double> (v) * v;
        total /= static_cast<double> (y.size());
        double harmonics = energyAt (y, 0.0, rate);
        for (double f = toneHz; f < 0.5 * rate; f += toneHz)
            harmonics += energyAt (y, f, rate);
        return 10.0 * std::log10 ((total - harmonics) / energyAt (y, toneHz, rate));
    };

    EqAmpChain chain;
    chain.prepare (rate, softClipTable());
    chain.setBand (2, boost);
    const double oversampledDb = aliasDb (sineResponse ([&] (float x) { return chain.process (x); }, amplitude, toneHz, rate, length));

    // The same bands and amplifiers run directly at the host rate.
    std::array<Biquad, 4> filters {};
    std::array<OpAmpStage, 4> amps {};
    designEqBand (filters[2], boost, rate, EqAmpChain::proportionalQ);
    for (auto& amp : amps)
        amp.prepare (rate, false, softClipTable());
    const double hostRateDb = aliasDb (sineResponse (
        [&] (float x) {
            for (size_t i = 0; i < 4; ++i)
                x = amps[i].process (static_cast<float> (filters[i].process (x)));
            return x;
        },
        amplitude, toneHz, rate, length));

    std::printf ("EQ amplifier alias energy re fundamental: %.2f dB oversampled, %.2f dB at the host rate\n", oversampledDb, hostRateDb);
    EXPECT_LT (oversampledDb, hostRateDb - 10.0);
}
