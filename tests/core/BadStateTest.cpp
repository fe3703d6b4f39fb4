// Corrupted state blocks, startup-default files and automation must never put
// an unusable value into a parameter or leave the processor silent.
#include "core/LXStripProcessor.h"
#include "core/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void restoreText (LXStripProcessor& processor, const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    ASSERT_NE (xml, nullptr) << xmlText;
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

float valueOf (LXStripProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Every parameter finite and inside its range.
void expectUsableParameters (LXStripProcessor& processor, const std::string& context)
{
    for (const char* id : ParameterIds::inHostOrder)
    {
        const float v = valueOf (processor, id);
        const auto& range = processor.parameters.getParameter (id)->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << context << ": " << id << " = " << v;
    }
}

// A -20 dBFS sine through the processor comes out finite and, unless the
// settings are legitimately extreme, audible: above 1e-5, where the output
// noise alone gives about 1e-7 and the sine at the lowest fader setting
// (-60 dB) about 1e-4.
void expectAudibleOutput (LXStripProcessor& processor, const std::string& context, bool mustBeAudible = true)
{
    processor.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;
    double energy = 0.0;
    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.1f * std::sin (0.13f * float (block * blockSize + i)));
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (y)) << context;
                energy += double (y) * y;
            }
    }
    if (mustBeAudible)
    {
        EXPECT_GT (energy, 1e-5) << context;
    }
}

struct FaderCase
{
    const char* name;
    const char* valueText;
    float expectedFaderDb;
};

// The fader's default is 0 dB and its range -60 .. +10 dB.
const FaderCase faderCases[] = {
    { "NaN", "nan", 0.0f },
    { "infinity", "inf", 0.0f },
    { "minus infinity", "-inf", 0.0f },
    { "text", "loud", 0.0f },
    { "number with junk", "3dB", 0.0f },
    { "empty", "", 0.0f },
    { "far above the range", "1e9", 10.0f },
    { "far below the range", "-1e9", -60.0f },
    { "in range", "-6.5", -6.5f },
};
} // namespace

TEST (BadState, UnusableParameterValuesTakeTheDefaultAndOutOfRangeOnesAreLimited)
{
    for (const auto& c : faderCases)
    {
        LXStripProcessor processor;
        processor.parameters.getParameter ("fader")->setValueNotifyingHost (0.3f); // -30 dB
        restoreText (processor, juce::String ("<PARAMS><PARAM id=\"fader\" value=\"") + c.valueText + "\"/></PARAMS>");
        EXPECT_FLOAT_EQ (valueOf (processor, "fader"), c.expectedFaderDb) << c.name;
        expectUsableParameters (processor, c.name);
        expectAudibleOutput (processor, c.name);
    }
}

TEST (BadState, OddTreesKeepEveryParameterUsable)
{
    const char* trees[] = {
        "<WRONG><PARAM id=\"fader\" value=\"-10\"/></WRONG>",
        "<PARAMS><PARAM id=\"fader\" value=\"-10\"/><PARAM id=\"fader\" value=\"nan\"/></PARAMS>",
        "<PARAMS><PARAM id=\"fader\"/><PARAM value=\"3\"/><PARAM id=\"nothing\" value=\"nan\"/></PARAMS>",
        "<PARAMS><OTHER id=\"fader\" value=\"inf\"/></PARAMS>",
        "<PARAMS/>",
        "<PARAMS>noise<PARAM id=\"fader\" value=\"-10\">text</PARAM></PARAMS>",
        "<PARAMS guiScale=\"nan\"><PARAM id=\"gateMode\" value=\"7\"/><PARAM id=\"compOn\" value=\"-3\"/></PARAMS>",
    };
    for (const char* text : trees)
    {
        LXStripProcessor processor;
        restoreText (processor, text);
        expectUsableParameters (processor, text);
        EXPECT_TRUE (processor.instanceScale.load() >= 1.0f && processor.instanceScale.load() <= 2.0f) << text;
        expectAudibleOutput (processor, text);

        // What it saves can be restored again.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        LXStripProcessor second;
        second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        expectUsableParameters (second, std::string ("reloaded ") + text);
    }
}

TEST (BadState, RandomAndDamagedBlocks)
{
    LXStripProcessor source;
    juce::MemoryBlock good;
    source.getStateInformation (good);

    std::mt19937 random (20261213);
    LXStripProcessor processor;
    for (int trial = 0; trial < 300; ++trial)
    {
        juce::MemoryBlock block;
        if (trial % 2 == 0)
        {
            // Random bytes, sometimes behind a valid header.
            block.setSize (random() % 600);
            for (size_t i = 0; i < block.getSize(); ++i)
                block[i] = static_cast<char> (random());
            if (trial % 4 == 0 && block.getSize() >= 8)
                block.copyFrom (good.getData(), 0, 8);
        }
        else
        {
            // The good block with a few bytes flipped or cut short.
            block = good;
            for (int flips = 0; flips < 4; ++flips)
                block[random() % block.getSize()] = static_cast<char> (random());
            if (trial % 3 == 0)
                block.setSize (random() % block.getSize());
        }
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        expectUsableParameters (processor, "trial " + std::to_string (trial));
    }
    expectAudibleOutput (processor, "after the damaged blocks");
}

TEST (BadState, StartupDefaultThatIsNotText)
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const unsigned char bytes[] = { '<', 'P', 'A', 'R', 'A', 'M', 'S', 0xff, 0xfe, 0xc3, '/', '>' };
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));
    {
        LXStripProcessor fresh;
        expectUsableParameters (fresh, "startup default of binary bytes");
        EXPECT_FLOAT_EQ (valueOf (fresh, "fader"), 0.0f);
    }
    EXPECT_EQ (file.getSize(), static_cast<juce::int64> (sizeof (bytes))); // left as it was
    file.deleteFile();
}

TEST (BadState, StartupDefaultWithUnusableValues)
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const juce::String text = "<PARAMS><PARAM id=\"fader\" value=\"nan\"/><PARAM id=\"outTrim\" value=\"99\"/>"
                              "<PARAM id=\"compOn\" value=\"1\"/></PARAMS>";
    ASSERT_TRUE (file.replaceWithText (text));
    {
        LXStripProcessor fresh;
        EXPECT_FLOAT_EQ (valueOf (fresh, "fader"), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (fresh, "outTrim"), 20.0f);
        EXPECT_EQ (valueOf (fresh, "compOn"), 1.0f);
        expectUsableParameters (fresh, "startup default");
        expectAudibleOutput (fresh, "startup default");
    }
    EXPECT_EQ (file.loadFileAsString(), text); // the user's file is left as it was
    file.deleteFile();
}

TEST (BadAutomation, NonFiniteValuesReadAsDefaultsAndOutOfRangeOnesAsTheEnds)
{
    // What a host's bad automation can leave in a parameter's value. Out of
    // range values are extreme but legitimate settings (every gate closed,
    // every fader down), so only non-finite ones must stay audible.
    const float values[] = { std::nanf (""), INFINITY, -INFINITY, 1e30f, -1e30f };
    for (const float v : values)
    {
        LXStripProcessor processor;
        for (const char* id : ParameterIds::inHostOrder)
            *processor.parameters.getRawParameterValue (id) = v;
        expectAudibleOutput (processor, "every parameter set to " + std::to_string (v), ! std::isfinite (v));
    }
}
