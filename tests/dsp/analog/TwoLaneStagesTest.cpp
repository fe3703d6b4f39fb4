// Stages that run two channels in the two lanes of a register must give each
// channel exactly, bit for bit, what the stage gives it alone, including on
// the rare paths: slew limiting, clipping, NaN, steps too small for the
// anti-aliasing's difference quotient, and a band filter resting in one lane.
#include "dsp/EightLanes.h"
#include "dsp/analog/stages/EqAmpChain.h"
#include "dsp/analog/stages/OpAmpStagePair.h"
#include "dsp/analog/stages/TransformerModelPair.h"
#include "dsp/analog/stages/VcaColourPair.h"
#include "dsp/analog/tables/VcaTableSet.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Sample rate of lane a; the op-amp and transformer tests run lane b at twice this, 96 kHz.
constexpr double rate = 48000.0;
// The 64-sample loops below overrun this (the last block covers samples 5952 to 6015), which works
// because every signal is a function of the sample index; the run loops clamp their last run with
// std::min instead.
constexpr int length = 6000;

// Builds an op-amp table for the soft clip 15 tanh(v / 15), storing only its deviation from the
// straight line v, plus the running integral of that deviation; at v = 30 the deviation is 15 tanh
// 2 - 30, about -15.5.
OpAmpTable softClipTable()
{
    OpAmpTable table;
    table.deviation.resize (OpAmpTable::pointCount);
    table.antiderivative.assign (OpAmpTable::pointCount, 0.0);
    for (size_t i = 0; i < table.deviation.size(); ++i)
    {
        // Grid point i sits at v = i * step - range, so index 0 is the table's lowest input,
        // -range.
        const double v = static_cast<double> (i) * table.step - table.range;
        table.deviation[i] = 15.0 * std::tanh (v / 15.0) - v;
    }
    // Trapezoid rule: each point adds the mean of two neighbouring deviations times the step,
    // starting from the 0 that assign put at index 0.
    for (size_t i = 1; i < table.antiderivative.size(); ++i)
        table.antiderivative[i] = table.antiderivative[i - 1] + 0.5 * (table.deviation[i - 1] + table.deviation[i]) * table.step;
    return table;
}

const OpAmpTable& table()
{
    // Built once on first use and shared, so every stage in every test reads the same table.
    static const OpAmpTable t = softClipTable();
    return t;
}

using Signal = std::function<float (int)>;

float sine (int i, double hz, double level) { return static_cast<float> (level * std::sin (2.0 * 3.14159265358979 * hz * i / rate)); }

// One input for each lane, given as functions of the sample index so that a run can start
// anywhere.
struct SignalCase
{
    const char* name;
    Signal a, b;
};

// Google Test calls this to print a parameter in test output; it prints only the name, not the two
// std::function objects.
void PrintTo (const SignalCase& c, std::ostream* os) { *os << c.name; }

// Each lane on its own path, or both on the same one.
std::vector<SignalCase> signalCases()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The square of +-9 reaches the clipping path and the +-400 steps flipping every 7 samples the
    // slew limit; (i * 7919) % 13 - 6 gives whole numbers from -6 to 6, so 1e-6 times it gives
    // steps near the smallest the tests use.
    return {
        { "QuietSines", [] (int i) { return sine (i, 440.0, 0.1); }, [] (int i) { return sine (i, 97.0, 0.2); } },
        { "ClippedSquareAgainstSine", [] (int i) { return (i / 40) % 2 == 0 ? 9.0f : -9.0f; }, [] (int i) { return sine (i, 1000.0, 0.5); } },
        { "SlewLimitedStepsAgainstSilence", [] (int i) { return (i / 7) % 2 == 0 ? 400.0f : -400.0f; }, [] (int) { return 0.0f; } },
        { "DcInOneLane", [] (int) { return 0.25f; }, [] (int i) { return sine (i, 3000.0, 0.3); } },
        { "SteppedDcInBoth", [] (int i) { return 0.01f * static_cast<float> (i / 300); }, [] (int i) { return -0.02f * static_cast<float> (i / 500); } },
        { "NaNAndInfinityBursts", [nan] (int i) { return i % 97 == 0 ? nan : sine (i, 220.0, 0.8); },
          [] (int i) { return i % 89 == 0 ? std::numeric_limits<float>::infinity() : sine (i, 50.0, 0.05); } },
        { "TinyNoiseAgainstLoudNoise", [] (int i) { return 1e-6f * static_cast<float> ((i * 7919) % 13 - 6); },
          [] (int i) { return 0.3f * static_cast<float> ((i * 104729) % 17 - 8); } },
    };
}

// Samples start to start + n of both signals.
void readRun (const SignalCase& signals, int start, int n, std::vector<float>& a, std::vector<float>& b)
{
    // Resized on each call so the same vectors serve runs of every length.
    a.resize (static_cast<size_t> (n));
    b.resize (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        a[static_cast<size_t> (i)] = signals.a (start + i);
        b[static_cast<size_t> (i)] = signals.b (start + i);
    }
}

void expectSameBits (float expected, float actual, const std::string& where)
{
    // Compares bit patterns, so a NaN matches a NaN of the same bits and -0 differs from +0; a
    // failed ASSERT returns only from this helper, so the test's loop goes on.
    ASSERT_EQ (std::bit_cast<uint32_t> (expected), std::bit_cast<uint32_t> (actual)) << where << ": " << expected << " vs " << actual;
}

// Parameters: the signal case, and whether the stages' DC blocker is on.
class TwoLaneOpAmp : public ::testing::TestWithParam<std::tuple<SignalCase, bool>>
{
};

TEST_P (TwoLaneOpAmp, EachLaneIsTheStageAlone)
{
    const auto& [signals, dcBlocker] = GetParam();
    OpAmpStage aloneA, aloneB, pairedA, pairedB;
    // All four are prepared at 48 kHz first; lane b's two are then prepared again at 96 kHz, so
    // the pair must carry different slew limits in its two lanes.
    for (OpAmpStage* stage : { &aloneA, &aloneB, &pairedA, &pairedB })
        stage->prepare (rate, dcBlocker, table());
    // A second rate in lane b: the slew limits differ.
    aloneB.prepare (2.0 * rate, dcBlocker, table());
    pairedB.prepare (2.0 * rate, dcBlocker, table());
    ASSERT_TRUE (OpAmpStagePair::canPair (pairedA, pairedB));

    // A pair is built from the two stages for each 64-sample block and stored back after it, while
    // the alone stages run straight through, so any state the round trip loses shows as a
    // differing bit.
    for (int start = 0; start < length; start += 64)
    {
        // Stored back after every run, as the strips do.
        OpAmpStagePair pair (pairedA, pairedB);
        for (int i = start; i < start + 64; ++i)
        {
            const float x = signals.a (i), y = signals.b (i);
            const lanes::Float2 out = pair.process (lanes::Float2 { x, y });
            expectSameBits (aloneA.process (x), out[0], "lane a, sample " + std::to_string (i));
            expectSameBits (aloneB.process (y), out[1], "lane b, sample " + std::to_string (i));
        }
        pair.store (pairedA, pairedB);
    }
}

// A run of samples through both stages at once, in runs of lengths that are
// and are not multiples of four.
TEST_P (TwoLaneOpAmp, EachRunIsTheStageAlone)
{
    const auto& [signals, dcBlocker] = GetParam();
    OpAmpStage aloneA, aloneB, pairedA, pairedB;
    for (OpAmpStage* stage : { &aloneA, &pairedA })
        stage->prepare (rate, dcBlocker, table());
    for (OpAmpStage* stage : { &aloneB, &pairedB })
        stage->prepare (2.0 * rate, dcBlocker, table());
    ASSERT_TRUE (OpAmpStagePair::canPair (pairedA, pairedB));

    // Runs of 3, 5, 17, 1 and 33 are not multiples of four; the cycle of eight runs covers 191
    // samples.
    const int runLengths[] { 64, 3, 4, 5, 17, 1, 64, 33 };
    std::vector<float> a, b;
    int run = 0;
    for (int start = 0; start < length; ++run)
    {
        const int n = std::min (runLengths[run % std::size (runLengths)], length - start);
        readRun (signals, start, n, a, b);
        // Copies of the inputs for the alone stages, because processRun overwrites a and b with
        // its outputs.
        std::vector<float> expectedA = a, expectedB = b;
        for (size_t i = 0; i < a.size(); ++i)
        {
            expectedA[i] = aloneA.process (expectedA[i]);
            expectedB[i] = aloneB.process (expectedB[i]);
        }
        OpAmpStagePair::processRun (pairedA, pairedB, a.data(), b.data(), n);
        for (size_t i = 0; i < a.size(); ++i)
        {
            expectSameBits (expectedA[i], a[i], "lane a, sample " + std::to_string (start + static_cast<int> (i)));
            expectSameBits (expectedB[i], b[i], "lane b, sample " + std::to_string (start + static_cast<int> (i)));
        }
        start += n;
    }
}

// Seven signal cases times the DC blocker off and on gives 14 instances, named from the case name
// with "DcBlocked" added when it is on.
INSTANTIATE_TEST_SUITE_P (Signals, TwoLaneOpAmp, ::testing::Combine (::testing::ValuesIn (signalCases()), ::testing::Bool()),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param).name) + (std::get<1> (info.param) ? "DcBlocked" : "");
                          });

// The transformer with the strip's handling of a failed sample: a core whose
// output is not finite restarts. Signals are scaled up so that the cores
// saturate, and lane b runs at twice the rate.
TEST (TwoLaneTransformer, EachLaneIsTheModelAlone)
{
    for (const auto& signals : signalCases())
    {
        TransformerModel aloneA, aloneB, pairedA, pairedB;
        aloneA.prepare (rate);
        pairedA.prepare (rate);
        aloneB.prepare (2.0 * rate);
        pairedB.prepare (2.0 * rate);
        // A single core handled as the strip handles it: a non-finite output resets that core and
        // passes the input through instead.
        const auto step = [] (TransformerModel& core, float x) {
            const float y = core.process (x);
            if (std::isfinite (y))
                return y;
            core.reset();
            return x;
        };
        for (int start = 0; start < length; start += 64)
        {
            TransformerModelPair pair (pairedA, pairedB);
            for (int i = start; i < start + 64; ++i)
            {
                // Scaled up by 20 so the cores saturate: the 0.1 sine becomes 2.0 and the square
                // +-180, while NaN and infinity stay as they are.
                const float x = 20.0f * signals.a (i), y = 20.0f * signals.b (i);
                lanes::Float2 out = pair.process (lanes::Float2 { x, y });
                // The same handling per lane: only lanes whose output is not finite are reset and
                // get their input back, so a failure in one lane must leave the other's state
                // untouched.
                const lanes::FloatMask2 failed = lanes::isNotFinite (out);
                pair.reset (failed);
                out = lanes::select (failed, lanes::Float2 { x, y }, out);
                const std::string where = std::string (signals.name) + ", sample " + std::to_string (i);
                expectSameBits (step (aloneA, x), out[0], "lane a, " + where);
                expectSameBits (step (aloneB, y), out[1], "lane b, " + where);
            }
            pair.store (pairedA, pairedB);
        }
        // After the last store, the lane a magnetisation and the lane b field must equal the alone
        // models' values exactly.
        EXPECT_EQ (pairedA.magnetisation, aloneA.magnetisation) << signals.name;
        EXPECT_EQ (pairedB.field, aloneB.field) << signals.name;
    }
}

// Gain changes for the gain element's colour that cross the curves' points,
// stay on one, differ between the lanes or agree, and are NaN now and then.
std::array<Signal, 5> vcaGains()
{
    // In order: a ramp from 0 to -30 dB every 400 samples, crossing every point and passing the
    // last; a square between 0 and -10 dB; a steady -2.5 dB with a NaN every 301 samples; a 3 Hz
    // sine between -10 and 0 dB; and 0 dB with -0.5 dB for the last 100 of every 500 samples.
    return {
        [] (int i) { return -30.0f * static_cast<float> (i % 400) / 400.0f; },
        [] (int i) { return (i / 50) % 2 == 0 ? 0.0f : -10.0f; },
        [] (int i) { return i % 301 == 0 ? std::numeric_limits<float>::quiet_NaN() : -2.5f; },
        [] (int i) { return 5.0f * sine (i, 3.0, 1.0) - 5.0f; },
        [] (int i) { return i % 500 < 400 ? 0.0f : -0.5f; },
    };
}

TEST (TwoLaneVcaColour, EachLaneIsTheColourAlone)
{
    const VcaTableSet& set = VcaTableSet::instance();
    const auto gains = vcaGains();
    for (const auto& signals : signalCases())
        for (int g = 0; g < 5; ++g)
        {
            VcaColour aloneA, aloneB, pairedA, pairedB;
            for (VcaColour* stage : { &aloneA, &aloneB, &pairedA, &pairedB })
                stage->prepare (set);
            ASSERT_TRUE (VcaColourPair::canPair (pairedA, pairedB));
            // One pair for the whole signal, never stored back, so only its outputs are compared.
            VcaColourPair pair (pairedA, pairedB);
            for (int i = 0; i < length; ++i)
            {
                const float x = signals.a (i), y = signals.b (i);
                // Lane b's gain signal moves on by one every 1000 samples: for g = 4 at sample
                // 2500 it uses signal (4 + 2) % 5 = 1, and for the first 1000 samples both lanes
                // share one gain signal.
                const float gainA = gains[g] (i), gainB = gains[(g + i / 1000) % 5] (i);
                const lanes::Float2 out = pair.process (lanes::Float2 { x, y }, lanes::Float2 { gainA, gainB });
                const std::string where = std::string (signals.name) + ", gains " + std::to_string (g) + ", sample " + std::to_string (i);
                expectSameBits (aloneA.process (x, gainA), out[0], "lane a, " + where);
                expectSameBits (aloneB.process (y, gainB), out[1], "lane b, " + where);
            }
        }
}

// The same over runs of samples, as the strip runs them: runs of every length
// around the four samples the widest path takes at once.
TEST (TwoLaneVcaColour, EachRunIsTheColourAlone)
{
    const VcaTableSet& set = VcaTableSet::instance();
    const auto gains = vcaGains();
    // Lengths around the four samples the widest path takes at once: 1, 3, 4, 5 and 8, among
    // others.
    const int runLengths[] { 64, 3, 4, 5, 17, 1, 64, 33, 8 };
    for (const auto& signals : signalCases())
        for (int g = 0; g < 5; ++g)
        {
            VcaColour aloneA, aloneB, pairedA, pairedB;
            for (VcaColour* stage : { &aloneA, &aloneB, &pairedA, &pairedB })
                stage->prepare (set);
            std::vector<float> a, b, gainA, gainB;
            int run = 0;
            for (int start = 0; start < length; ++run)
            {
                const int n = std::min (runLengths[run % std::size (runLengths)], length - start);
                readRun (signals, start, n, a, b);
                gainA.resize (a.size());
                gainB.resize (b.size());
                for (int i = 0; i < n; ++i)
                {
                    // Indexed by the absolute sample, start + i, so successive runs join into one
                    // continuous gain signal.
                    gainA[static_cast<size_t> (i)] = gains[g](start + i);
                    gainB[static_cast<size_t> (i)] = gains[(g + (start + i) / 1000) % 5](start + i);
                }
                std::vector<float> expectedA = a, expectedB = b;
                for (size_t i = 0; i < a.size(); ++i)
                {
                    expectedA[i] = aloneA.process (expectedA[i], gainA[i]);
                    expectedB[i] = aloneB.process (expectedB[i], gainB[i]);
                }
                VcaColourPair::processRun (pairedA, pairedB, a.data(), b.data(), gainA.data(), gainB.data(), n);
                for (size_t i = 0; i < a.size(); ++i)
                {
                    const std::string where = std::string (signals.name) + ", gains " + std::to_string (g) + ", sample "
                                            + std::to_string (start + static_cast<int> (i));
                    expectSameBits (expectedA[i], a[i], "lane a, " + where);
                    expectSameBits (expectedB[i], b[i], "lane b, " + where);
                }
                start += n;
            }
        }
}

// Band settings that change during the run: lane b's bands come to rest at
// 0 dB while lane a's boost, then the other way round.
EqBand band (int index, float gainDb)
{
    // The four bands: a low shelf at 100 Hz, peaks at 580 and 3600 Hz, and a high shelf at 7000
    // Hz; index must be 0 to 3.
    const EqBandType types[] { EqBandType::LowShelf, EqBandType::Peak, EqBandType::Peak, EqBandType::HighShelf };
    const float frequencies[] { 100.0f, 580.0f, 3600.0f, 7000.0f };
    return { types[index], frequencies[index], gainDb, 1.0f };
}

// With onlyBand at -1 every band gets gainDb; otherwise only that band does and the rest sit at 0
// dB, so onlyBand 2 at -9 dB leaves just the 3600 Hz peak cut.
void setBands (EqAmpChain& chain, float gainDb, int onlyBand = -1)
{
    for (int i = 0; i < EqAmpChain::bandCount; ++i)
        chain.setBand (i, band (i, onlyBand < 0 || onlyBand == i ? gainDb : 0.0f));
}

// In the two-lane path, and in the widest the processor has: on one with
// AVX2, all four bands of both chains in eight lanes.
class TwoLaneEqualiser : public ::testing::TestWithParam<EqAmpChain::Lanes>
{
};

TEST_P (TwoLaneEqualiser, EachLaneIsTheChainAlone)
{
    // On a processor without eight lanes the widest path is the two-lane one, which the Two
    // instance already covers, so the test is skipped.
    if (GetParam() == EqAmpChain::Lanes::widest && ! eight::hasEightLanes())
        GTEST_SKIP() << "this processor has no AVX2: the widest path is the two-lane one";
    for (const auto& signals : signalCases())
    {
        EqAmpChain aloneA, aloneB, pairedA, pairedB;
        for (EqAmpChain* chain : { &aloneA, &aloneB, &pairedA, &pairedB })
            chain->prepare (rate, table());
        ASSERT_TRUE (EqAmpChain::canPair (pairedA, pairedB));

        // Block sizes that are not multiples of the chain's run length, and
        // runs just long enough for eight lanes (16) or a little longer.
        const int blockSizes[] { 1, 63, 64, 65, 200, 511, 15, 16, 18, 31 };
        std::vector<float> a, b;
        int block = 0;
        for (int start = 0; start < length; ++block)
        {
            const int n = std::min (blockSizes[block % std::size (blockSizes)], length - start);
            // The gain pair changes every five blocks: blocks 0 to 4 use 6 and 0 dB, 5 to 9 use 6
            // and -9 dB, 10 to 14 use 0 and 4 dB, and 15 to 19 use 0 and 0 dB, then the cycle
            // repeats.
            const std::pair<float, float> gains[] { { 6.0f, 0.0f }, { 6.0f, -9.0f }, { 0.0f, 4.0f }, { 0.0f, 0.0f } };
            const auto [gainA, gainB] = gains[(block / 5) % 4];
            for (EqAmpChain* chain : { &aloneA, &pairedA })
                setBands (*chain, gainA);
            for (EqAmpChain* chain : { &aloneB, &pairedB })
                setBands (*chain, gainB, block % 3 == 0 ? 2 : -1);

            readRun (signals, start, n, a, b);
            std::vector<float> expectedA = a, expectedB = b;
            aloneA.processBlock (expectedA.data(), n);
            aloneB.processBlock (expectedB.data(), n);
            // The pair path runs in place on a and b, in the lane width under test.
            EqAmpChain::processBlock (pairedA, pairedB, a.data(), b.data(), n, GetParam());
            for (size_t i = 0; i < a.size(); ++i)
            {
                const std::string where = std::string (signals.name) + ", sample " + std::to_string (start + static_cast<int> (i));
                expectSameBits (expectedA[i], a[i], "lane a, " + where);
                expectSameBits (expectedB[i], b[i], "lane b, " + where);
            }
            start += n;
        }
    }
}

// Two instances, named Two and Widest.
INSTANTIATE_TEST_SUITE_P (Lanes, TwoLaneEqualiser, ::testing::Values (EqAmpChain::Lanes::two, EqAmpChain::Lanes::widest),
                          [] (const auto& info) { return info.param == EqAmpChain::Lanes::two ? "Two" : "Widest"; });
} // namespace
