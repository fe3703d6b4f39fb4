// Damaged copies of the plug-in's own saved state, restored through the built
// VST3 bundle as a DAW restores a project. The damage is made inside the
// component state (the plug-in's block within the host's block), where the
// VST3 wrapper reads it. The host must survive every try, and the plug-in must
// come out of it with finite, in-range parameters and finite audio.
#include "HostedStrip.h"
#include "support/CraftedXml.h"

#include <functional>
#include <random>

namespace
{
constexpr const char* trailerIdentifier = "JUCEPrivateData";
constexpr size_t trailerIdentifierSize = 15;
constexpr size_t sizeFieldBytes = 8;
constexpr int ownParameterCount = 48;

using Bytes = std::vector<unsigned char>;
using Damage = std::function<Bytes (const Bytes&, std::mt19937&)>;

size_t randomIndex (std::mt19937& random, size_t count)
{
    return std::uniform_int_distribution<size_t> (0, count - 1) (random);
}

unsigned char randomByte (std::mt19937& random)
{
    return static_cast<unsigned char> (std::uniform_int_distribution<int> (0, 255) (random));
}

void writeLittleEndian64 (Bytes& bytes, size_t position, juce::uint64 value)
{
    for (size_t i = 0; i < 8; ++i)
        bytes[position + i] = static_cast<unsigned char> (value >> (8 * i));
}

// The private trailer's size field, with the trailer's identifier left intact.
Bytes withDamagedTrailerSize (const Bytes& state, std::mt19937& random)
{
    auto damaged = state;
    const auto fieldPosition = state.size() - trailerIdentifierSize - sizeFieldBytes;
    const juce::uint64 size = state.size();
    const juce::uint64 candidates[] = { size, size - trailerIdentifierSize - 2 * sizeFieldBytes + 1, size * 1000,
                                        juce::uint64 (1) << 63, ~juce::uint64 (0), ~juce::uint64 (0) - 7 };
    const auto value = random() % 2 == 0 ? candidates[randomIndex (random, std::size (candidates))]
                                          : (juce::uint64 (random()) << 32) | random();
    writeLittleEndian64 (damaged, fieldPosition, value);
    return damaged;
}

Bytes withOverwrittenBytes (const Bytes& state, std::mt19937& random)
{
    auto damaged = state;
    const auto count = 1 + randomIndex (random, 8);
    for (size_t i = 0; i < count; ++i)
        damaged[randomIndex (random, damaged.size())] = randomByte (random);
    return damaged;
}

Bytes truncated (const Bytes& state, std::mt19937& random)
{
    return Bytes (state.begin(), state.begin() + static_cast<std::ptrdiff_t> (randomIndex (random, state.size())));
}

Bytes withFlippedBit (const Bytes& state, std::mt19937& random)
{
    auto damaged = state;
    damaged[randomIndex (random, damaged.size())] ^= static_cast<unsigned char> (1u << randomIndex (random, 8));
    return damaged;
}

// Random bytes of any length up to twice the state's; every other block ends in
// the trailer's identifier so that the wrapper takes it for a trailer.
Bytes randomBytes (const Bytes& state, std::mt19937& random)
{
    Bytes damaged (randomIndex (random, 2 * state.size() + 1));
    for (auto& byte : damaged)
        byte = randomByte (random);
    if (random() % 2 == 0)
        damaged.insert (damaged.end(), trailerIdentifier, trailerIdentifier + trailerIdentifierSize);
    return damaged;
}

// The trailer's private data replaced, its size field kept consistent: random
// bytes, or a tree whose counts promise billions of properties or children.
Bytes withDamagedPrivateData (const Bytes& state, std::mt19937& random)
{
    const auto fieldPosition = state.size() - trailerIdentifierSize - sizeFieldBytes;
    juce::uint64 privateSize = 0;
    for (size_t i = 0; i < 8; ++i)
        privateSize |= juce::uint64 (state[fieldPosition + i]) << (8 * i);
    const auto privateStart = fieldPosition - privateSize;

    Bytes privateData;
    const auto append = [&privateData] (std::initializer_list<unsigned char> bytes) { privateData.insert (privateData.end(), bytes); };
    privateData.insert (privateData.end(), trailerIdentifier, trailerIdentifier + trailerIdentifierSize + 1);
    switch (random() % 5)
    {
        case 0: append ({ 4, 0xff, 0xff, 0xff, 0x7f }); break;                   // 2^31 - 1 properties
        case 1: append ({ 0, 4, 0xff, 0xff, 0xff, 0x7f }); break;                // no properties, 2^31 - 1 children
        case 2: append ({ 1, 1, 'B', 0, 1, 5, 7, 4, 0xff, 0xff, 0xff, 0x7f }); break; // an array of 2^31 - 1 values
        case 3: append ({ 1, 1, 'B', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 }); break;  // a 2 GB binary value
        default:
            privateData.resize (randomIndex (random, 64));
            for (auto& byte : privateData)
                byte = randomByte (random);
    }

    Bytes damaged (state.begin(), state.begin() + static_cast<std::ptrdiff_t> (privateStart));
    damaged.insert (damaged.end(), privateData.begin(), privateData.end());
    damaged.resize (damaged.size() + sizeFieldBytes);
    writeLittleEndian64 (damaged, damaged.size() - sizeFieldBytes, privateData.size());
    damaged.insert (damaged.end(), trailerIdentifier, trailerIdentifier + trailerIdentifierSize);
    return damaged;
}

struct DamageCase
{
    const char* name;
    Damage damage;
    int tries;
};

void PrintTo (const DamageCase& damageCase, std::ostream* stream)
{
    *stream << damageCase.name;
}

// 24,000 tries in all.
const DamageCase damageCases[] = {
    { "TrailerSize", withDamagedTrailerSize, 4000 },
    { "OverwrittenBytes", withOverwrittenBytes, 4000 },
    { "Truncated", truncated, 4000 },
    { "FlippedBit", withFlippedBit, 4000 },
    { "RandomBytes", randomBytes, 4000 },
    { "PrivateData", withDamagedPrivateData, 4000 },
};

Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const unsigned char*> (block.getData());
    return Bytes (data, data + block.getSize());
}

class DamagedState : public testing::TestWithParam<DamageCase>
{
};

TEST_P (DamagedState, NeverTakesTheHostDownAndLeavesAUsablePlugIn)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    for (int i = 0; i < 64; ++i)
        strip.playSine (0.1f);
    const float undamagedPeak = HostedStrip::peakOf (strip.playSine (0.1f));
    ASSERT_GT (undamagedPeak, 0.05f);

    const auto hostBlock = strip.saveState();
    const auto state = bytesOf (HostedStrip::componentStateOf (hostBlock));
    ASSERT_GT (state.size(), trailerIdentifierSize + 2 * sizeFieldBytes);
    ASSERT_EQ (std::memcmp (state.data() + state.size() - trailerIdentifierSize, trailerIdentifier, trailerIdentifierSize), 0);

    const auto& damageCase = GetParam();
    std::mt19937 random (20261213);
    for (int attempt = 0; attempt < damageCase.tries; ++attempt)
    {
        const auto damaged = damageCase.damage (state, random);
        strip.restoreState (HostedStrip::withComponentState (hostBlock, juce::MemoryBlock (damaged.data(), damaged.size())));

        for (int p = 0; p < ownParameterCount; ++p)
        {
            const float value = strip.instance().getParameters()[p]->getValue();
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                << "try " << attempt << ": parameter " << p << " reads " << value;
        }
        ASSERT_TRUE (HostedStrip::isFinite (strip.playSine (0.1f))) << "try " << attempt;
    }

    // The undamaged state still restores the sound it was saved with.
    strip.restoreState (hostBlock);
    for (int i = 0; i < 64; ++i)
        strip.playSine (0.1f);
    const float restoredPeak = HostedStrip::peakOf (strip.playSine (0.1f));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (restoredPeak), juce::Decibels::gainToDecibels (undamagedPeak), 0.5);
}

// A trailer whose size field is damaged says nothing about the plug-in's own
// block in front of it: the parameters saved there still load.
TEST (DamagedTrailer, LeavesTheSoundPartOfTheStateToLoad)
{
    juce::MemoryBlock hostBlock;
    {
        HostedStrip saved;
        ASSERT_TRUE (saved.isLoaded());
        juce::String error;
        ASSERT_TRUE (saved.hosted().setParameter ("fader", "-7.5", error)) << error;
        ASSERT_TRUE (saved.hosted().setParameter ("gateMode", "Gate", error)) << error;
        hostBlock = saved.saveState();
    }
    auto state = bytesOf (HostedStrip::componentStateOf (hostBlock));
    writeLittleEndian64 (state, state.size() - trailerIdentifierSize - sizeFieldBytes, ~juce::uint64 (0) - 7);

    HostedStrip restored;
    ASSERT_TRUE (restored.isLoaded());
    restored.restoreState (HostedStrip::withComponentState (hostBlock, juce::MemoryBlock (state.data(), state.size())));
    auto* fader = restored.hosted().findParameter ("fader");
    auto* gateMode = restored.hosted().findParameter ("gateMode");
    EXPECT_EQ (fader->getText (fader->getValue(), 64), "-7.50");
    EXPECT_EQ (gateMode->getText (gateMode->getValue(), 64), "Gate");
}

// Component states nested far deeper than any the plug-in writes, restored as
// a DAW restores a project: on its main thread, and on a worker thread with a
// small stack, which a host that restores there makes its message thread.
TEST (CraftedProject, DeepStatesLeaveTheHostAndThePlugInWhole)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    juce::String error;
    ASSERT_TRUE (strip.hosted().setParameter ("fader", "-7.5", error)) << error;
    for (int i = 0; i < 64; ++i)
        strip.playSine (0.1f);
    const float savedPeak = HostedStrip::peakOf (strip.playSine (0.1f));
    const auto hostBlock = strip.saveState();

    const CraftedXml::Payload fader { "<PARAM id=\"fader\" value=\"{}\"/>", "-20" };
    const struct { const char* name; int depth; size_t stackBytes; } cases[] = {
        { "100,000 deep on the host's main thread", 100000, 0 },
        { "5,000 deep on a thread with a 256 KB stack", 5000, 256 * 1024 },
    };
    for (const auto& c : cases)
    {
        const auto bytes = CraftedXml::stateBlock (CraftedXml::nested ("PARAMS", fader, c.depth));
        const auto block = HostedStrip::withComponentState (hostBlock, juce::MemoryBlock (bytes.data(), bytes.size()));
        if (c.stackBytes == 0)
            strip.restoreState (block);
        else
        {
            ASSERT_TRUE (CraftedXml::runOnStackOf (c.stackBytes, [&] {
                juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
                strip.restoreState (block);
            }));
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        }

        for (int p = 0; p < ownParameterCount; ++p)
        {
            const float value = strip.instance().getParameters()[p]->getValue();
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << c.name << ": parameter " << p << " reads " << value;
        }
        auto* faderParameter = strip.hosted().findParameter ("fader");
        EXPECT_EQ (faderParameter->getText (faderParameter->getValue(), 64), "-7.50") << c.name;
        EXPECT_TRUE (HostedStrip::isFinite (strip.playSine (0.1f))) << c.name;
    }

    // The saved project still restores its sound.
    ASSERT_TRUE (strip.hosted().setParameter ("fader", "0", error)) << error;
    strip.restoreState (hostBlock);
    for (int i = 0; i < 64; ++i)
        strip.playSine (0.1f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (HostedStrip::peakOf (strip.playSine (0.1f))), juce::Decibels::gainToDecibels (savedPeak), 0.1);
}

INSTANTIATE_TEST_SUITE_P (HostedVst3, DamagedState, testing::ValuesIn (damageCases),
                          [] (const testing::TestParamInfo<DamageCase>& info) { return std::string (info.param.name); });
} // namespace
