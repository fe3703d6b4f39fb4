// The block path must give exactly, bit for bit, what the strips give one
// sample at a time (left, then right, at every sample), whatever the block
// sizes, the settings, the link, bad input and states that go non-finite.
#include "dsp/strip/ProcessStrips.h"
#include "support/AmbienceProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
// 24000 samples is half a second at 48 kHz.
constexpr double rate = 48000.0;
constexpr int totalSamples = 24000;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Nearly every section is switched on with strong settings, so the block path exercises each
// stage.
StripSettings everythingOn()
{
    StripSettings s;
    s.lineSelected = false;
    s.inGain = 55.0f;
    s.hpfOn = true;
    s.hpfHz = 80.0f;
    s.lpfOn = true;
    s.lpfHz = 12000.0f;
    s.gateMode = 2;
    s.gateThr = -25.0f;
    s.compOn = true;
    s.compThr = -5.0f;
    s.compRel = 3000.0f; // automatic release
    s.compMkp = 3.0f;
    s.loGain = 6.0f;
    s.m1Gain = -4.0f;
    s.m2Gain = 5.0f;
    s.hiGain = 6.0f;
    s.fader = -3.0f;
    s.outTrim = 2.0f;
    return s;
}

struct SettingsCase
{
    const char* name;
    StripSettings settings;
    bool withKey; // a side-chain signal instead of none
};

// gtest prints the case by its name rather than dumping its bytes.
void PrintTo (const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Each case changes a few fields of everythingOn. Only the side-chain EQ case and the keyed gate
// case receive a key signal.
std::vector<SettingsCase> settingsCases()
{
    StripSettings line = everythingOn();
    line.lineSelected = true;
    line.lineGain = 12.0f;
    line.compAuto = false;
    line.phase = true;
    StripSettings preDynamics = everythingOn();
    preDynamics.eqPreDyn = true;
    preDynamics.gateMode = 1;
    StripSettings sidechain = everythingOn();
    sidechain.eqSidechain = true;
    sidechain.compFast = true;
    StripSettings keyed = everythingOn();
    keyed.gateKey = true;
    keyed.gateInv = true;
    keyed.inPad = true;
    return { { "Defaults", StripSettings {}, false },     { "EverythingOn", everythingOn(), false },
             { "LinePath", line, false },                 { "EqBeforeDynamics", preDynamics, false },
             { "EqInSideChain", sidechain, true },        { "GateKeyedBySideChain", keyed, true } };
}

enum class Layout
{
    linkedPair,
    unlinkedPair,
    mono,
    linkedPairChannelByChannel // each block through the left strip, then the right
};

// The names are indexed by the enum's value, so their order must follow the enum.
const char* layoutName (Layout layout)
{
    const char* names[] { "LinkedPair", "UnlinkedPair", "Mono", "LinkedPairChannelByChannel" };
    return names[static_cast<int> (layout)];
}

void PrintTo (Layout layout, std::ostream* os) { *os << layoutName (layout); }

// Noise and a sine whose level wanders over 60 dB, so that gate and
// compressor move; a burst of non-finite and absurd samples in the middle.
std::vector<float> testSignal (unsigned seed, double frequency)
{
    // A fixed seed keeps every run and every failure repeatable.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> x (totalSamples);
    for (int i = 0; i < totalSamples; ++i)
    {
        // The exponent runs from 0 to -3, so the level goes between 1 and 0.001 (0 to -60 dB) once
        // every 9000 samples.
        const double level = std::pow (10.0, -3.0 * (0.5 + 0.5 * std::sin (2.0 * 3.14159265358979 * i / 9000.0)));
        const double tone = std::sin (2.0 * 3.14159265358979 * frequency * i / rate);
        x[static_cast<size_t> (i)] = static_cast<float> (level * (0.7 * tone + 0.3 * noise (random)));
    }
    const float burst[] { nan, infinity, -infinity, 1e30f, -1e30f, 1e-40f };
    // i / 100 picks one of the six values for 100 samples each, filling samples 9000 to 9599.
    for (int i = 0; i < 600; ++i)
        x[static_cast<size_t> (9000 + i)] = burst[i / 100];
    return x;
}

struct Strips
{
    Strips (const StripSettings& settings, Layout layout)
    {
        StripSettings s = settings;
        // Mono also gets linkMode 1, but it has no partner.
        s.linkMode = layout == Layout::unlinkedPair ? 0 : 1;
        left.prepare (rate);
        right.prepare (rate);
        if (layout != Layout::mono)
        {
            // Partners are cross-linked only for the two pair layouts.
            left.partner = &right;
            right.partner = &left;
        }
        left.update (s);
        right.update (s);
    }

    ChannelStrip left, right;
};

// Pokes non-finite values into states at two block starts: one that fails
// the output at once, one that fails it only at the ambience's next
// millisecond tick, inside a run.
void poisonStates (Strips& strips, int block, bool stereo)
{
    // The same poison is applied to both copies at the same block index, so exact comparison still
    // holds afterwards.
    if (block == 7)
        strips.left.outputSide.outputLowpass = nan;
    if (block == 15)
        AmbienceProbe::supplyDrift ((stereo ? strips.right : strips.left).ambience).value = nan;
}

class ProcessStrips : public ::testing::TestWithParam<std::tuple<SettingsCase, Layout>>
{
};

TEST_P (ProcessStrips, GivesExactlyTheSampleBySampleOutput)
{
    const auto& [settingsCase, layout] = GetParam();
    const bool stereo = layout != Layout::mono;
    const bool byChannel = layout == Layout::linkedPairChannelByChannel;
    auto bySample = std::make_unique<Strips> (settingsCase.settings, layout);
    auto byBlock = std::make_unique<Strips> (settingsCase.settings, layout);

    std::vector<float> left = testSignal (1, 440.0), right = testSignal (2, 97.0), key = testSignal (3, 1800.0);
    // The expected buffers start as copies of the input and are processed in place, exactly as
    // processStrips processes left and right.
    std::vector<float> expectedLeft = left, expectedRight = right;

    std::mt19937 random (4);
    // Sizes include 0, so empty blocks are exercised too, and the block counter still advances
    // over them.
    std::uniform_int_distribution<int> blockSize (0, 1024);
    int block = 0;
    for (int start = 0; start < totalSamples; ++block)
    {
        // The last block is clamped to the samples that remain.
        const int n = std::min (blockSize (random), totalSamples - start);
        poisonStates (*bySample, block, stereo);
        poisonStates (*byBlock, block, stereo);

        // Without a key, the per-sample reference passes 0.0f while the block path receives a null
        // key pointer; the two must agree.
        const auto keyAt = [&] (int i) { return settingsCase.withKey ? key[static_cast<size_t> (i)] : 0.0f; };
        const float* blockKey = settingsCase.withKey ? key.data() + start : nullptr;
        // The reference runs the whole block through the left strip, then through the right, which
        // matches two single-strip processStrips calls.
        if (byChannel)
        {
            for (int i = start; i < start + n; ++i)
            {
                float& y = expectedLeft[static_cast<size_t> (i)];
                y = bySample->left.processSample (y, keyAt (i));
            }
            for (int i = start; i < start + n; ++i)
            {
                float& y = expectedRight[static_cast<size_t> (i)];
                y = bySample->right.processSample (y, keyAt (i));
            }
            processStrips (byBlock->left, nullptr, left.data() + start, nullptr, blockKey, n);
            processStrips (byBlock->right, nullptr, right.data() + start, nullptr, blockKey, n);
        }
        else
        {
            // Left, then right, at every sample: the order the block path must reproduce for a
            // linked pair.
            for (int i = start; i < start + n; ++i)
            {
                const auto k = static_cast<size_t> (i);
                expectedLeft[k] = bySample->left.processSample (expectedLeft[k], keyAt (i));
                if (stereo)
                    expectedRight[k] = bySample->right.processSample (expectedRight[k], keyAt (i));
            }
            processStrips (byBlock->left, stereo ? &byBlock->right : nullptr, left.data() + start,
                           stereo ? right.data() + start : nullptr, blockKey, n);
        }
        start += n;
    }

    // ASSERT_EQ stops at the first sample that differs and demands identical floats.
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], expectedLeft[i]) << "left, sample " << i;
        if (stereo)
        {
            ASSERT_EQ (right[i], expectedRight[i]) << "right, sample " << i;
        }
    }
}

// The name joins settings and layout, for example "EverythingOnMono".
std::string caseName (const ::testing::TestParamInfo<std::tuple<SettingsCase, Layout>>& info)
{
    return std::string (std::get<0> (info.param).name) + layoutName (std::get<1> (info.param));
}

// Combine yields 6 settings × 4 layouts = 24 instances.
INSTANTIATE_TEST_SUITE_P (Settings, ProcessStrips,
                          ::testing::Combine (::testing::ValuesIn (settingsCases()),
                                              ::testing::Values (Layout::linkedPair, Layout::unlinkedPair, Layout::mono,
                                                                 Layout::linkedPairChannelByChannel)),
                          caseName);
} // namespace
