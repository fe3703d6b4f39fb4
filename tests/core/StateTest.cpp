/*
 * Tests how the processor saves and restores its state. It covers a round trip of every parameter
 * and the editor scale, exact switch positions, and a listener announcement for every parameter on
 * restore. It also covers limits on a stored scale, the byte layout of a saved block, blocks that
 * must be ignored, and a startup-default file read by each new instance. The helpers wrap
 * getStateInformation and setStateInformation and build blocks from the bare parameter tree. The
 * startup-default tests write and delete the file at the path the processor reports.
 */
#include "core/LXStripProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
// Captures the full saved state, used both to restore and to compare states byte for byte.
juce::MemoryBlock stateOf (LXStripProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A state block whose root carries the given "guiScale" attribute text (or none).
juce::MemoryBlock stateWithScale (const juce::String& scaleText)
{
    LXStripProcessor source;
    auto xml = source.parameters.copyState().createXml();
    // An empty text writes no attribute at all, which gives the scale test a state with no stored
    // scale.
    if (scaleText.isNotEmpty())
        xml->setAttribute ("guiScale", scaleText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void restore (LXStripProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
} // namespace

TEST (State, RoundTripOfEveryParameterAndTheScale)
{
    LXStripProcessor source;
    // A fixed seed makes the random values, and so any failure, repeat from run to run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    for (auto* p : source.getParameters())
    {
        // A legal value of each parameter: switches and choices snap.
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
        ranged.setValueNotifyingHost (ranged.convertTo0to1 (ranged.convertFrom0to1 (uniform (random))));
    }
    // Both the scale and its flag are set, so the round trip shows that both are saved; they read
    // back through instanceScale and hasInstanceScale.
    source.guiScale = 1.5f;
    source.hasInstanceScale = true;

    LXStripProcessor restored;
    restore (restored, stateOf (source));

    const auto& expected = source.getParameters();
    const auto& actual = restored.getParameters();
    // Compares by index, which relies on both instances listing their parameters in the same
    // order.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i]->getValue(), expected[i]->getValue(), 1e-5f) << "parameter " << i;
    EXPECT_FLOAT_EQ (restored.instanceScale.load(), 1.5f);
    EXPECT_TRUE (restored.hasInstanceScale.load());
}

// A validator's round trip: the host sets a switch to an in-between value that
// leaves it where it was, then restores the saved state. The switch reads back
// as the position it was saved with, and the state comes back unchanged.
TEST (State, SwitchesReadBackTheirRestoredPosition)
{
    LXStripProcessor processor;
    processor.parameters.getParameter ("compOn")->setValueNotifyingHost (1.0f);
    const auto saved = stateOf (processor);
    for (auto* p : processor.getParameters())
    {
        if (! p->isBoolean())
            continue;
        const float before = p->getValue();
        // Each in-between value lies on the same side of 0.5 as the current position, so the
        // switch stays where it was while its raw value changes. The restore must then bring back
        // the exact saved value.
        p->setValueNotifyingHost (before > 0.5f ? 0.6245f : 0.3755f);
        restore (processor, saved);
        EXPECT_EQ (p->getValue(), before) << p->getName (100);
    }
    EXPECT_EQ (stateOf (processor), saved);
}

// A host that keeps its own copy of the values (the LV2 wrapper passes each
// announced value to the host as a message) learns every restored value from
// a restore, also those that the restore leaves as they were.
TEST (State, RestoreAnnouncesEveryParameter)
{
    struct AnnouncedValues : juce::AudioProcessorListener
    {
        // Keeps only the last value announced for each index, so repeated announcements do not
        // inflate the count.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::map<int, float> values;
    };

    LXStripProcessor processor;
    processor.parameters.getParameter ("lineGain")->setValueNotifyingHost (0.75f);
    processor.parameters.getParameter ("linkMode")->setValueNotifyingHost (1.0f);
    const auto saved = stateOf (processor);
    // Changed after the save, so the restore really changes the fader, while lineGain and linkMode
    // come back to the values they already hold.
    processor.parameters.getParameter ("fader")->setValueNotifyingHost (0.3f);

    AnnouncedValues announced;
    processor.addListener (&announced);
    restore (processor, saved);
    processor.removeListener (&announced);

    const auto& all = processor.getParameters();
    // One entry per parameter means the restore announced every index, changed or not.
    ASSERT_EQ (announced.values.size(), static_cast<size_t> (all.size()));
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ (announced.values[i], all[i]->getValue()) << all[i]->getName (100);
}

TEST (State, ScaleIsLimitedToOneToTwo)
{
    // 1.25 lies in range and is kept, and 3.0 is limited to 2. An empty, too small, negative or
    // non-finite text gives 1.
    const std::pair<const char*, float> cases[] = {
        { "", 1.0f }, { "0.5", 1.0f }, { "3.0", 2.0f }, { "1.25", 1.25f }, { "nan", 1.0f }, { "inf", 1.0f }, { "-2", 1.0f },
    };
    for (const auto& [text, expected] : cases)
    {
        LXStripProcessor processor;
        // Starting from 1.75 shows that the restore always sets the scale rather than keeping the
        // one it had.
        processor.instanceScale = 1.75f;
        restore (processor, stateWithScale (text));
        EXPECT_FLOAT_EQ (processor.instanceScale.load(), expected) << "guiScale \"" << text << "\"";
        EXPECT_FALSE (processor.hasInstanceScale.load()) << text;
    }
}

TEST (State, BlockLayout)
{
    LXStripProcessor processor;
    const auto block = stateOf (processor);
    // At least the 8 header bytes plus the trailing zero.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length counts only the text: a block of 1009 bytes stores 1000, leaving 8 header bytes
    // and one terminating zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8)));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    EXPECT_EQ (xml->getNumChildElements(), 49); // the 48 and the bypass
}

TEST (State, UnusableBlocksChangeNothing)
{
    LXStripProcessor processor;
    processor.parameters.getParameter ("fader")->setValueNotifyingHost (0.3f);
    const auto before = stateOf (processor);

    // The same four header bytes as a saved block, in little-endian order, but announcing a text
    // of length zero.
    const uint8_t eightBytes[8] = { 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0 };
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (eightBytes, 8);
    const juce::String notXml = "this is not xml at all";
    processor.setStateInformation (notXml.toRawUTF8(), static_cast<int> (notXml.getNumBytesAsUTF8()));

    // None of the three inputs may alter anything: the state must match the one taken before them,
    // byte for byte.
    EXPECT_EQ (stateOf (processor), before);
}

TEST (StartupDefault, AppliedToNewInstancesUntilRemoved)
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    ASSERT_TRUE (file.getFullPathName().endsWith ("KIV Audio/VU Zoduruz/startup-default.xml"));
    {
        LXStripProcessor editorSide;
        editorSide.parameters.getParameter ("compOn")->setValueNotifyingHost (1.0f);
        editorSide.parameters.getParameter ("lineGain")->setValueNotifyingHost (0.75f);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Writes this instance's parameter tree as the startup default, which each processor built
        // afterwards is expected to load.
        ASSERT_TRUE (editorSide.parameters.copyState().createXml()->writeTo (file));
    }
    {
        LXStripProcessor fresh;
        EXPECT_EQ (fresh.parameters.getRawParameterValue ("compOn")->load(), 1.0f);
        // The normalised 0.75 stored in the file reads back as 5.0 in the parameter's own units.
        EXPECT_FLOAT_EQ (fresh.parameters.getRawParameterValue ("lineGain")->load(), 5.0f);
    }
    ASSERT_TRUE (file.deleteFile());
    {
        LXStripProcessor fresh;
        // With the file gone, a new instance starts from the built-in defaults again.
        EXPECT_EQ (fresh.parameters.getRawParameterValue ("compOn")->load(), 0.0f);
        EXPECT_FLOAT_EQ (fresh.parameters.getRawParameterValue ("lineGain")->load(), 0.0f);
    }
}

TEST (StartupDefault, MalformedFileIsIgnored)
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The value attribute is cut off mid-text, so the file cannot be parsed.
    ASSERT_TRUE (file.replaceWithText ("<PARAMS><PARAM id=\"fader\" value=\""));
    LXStripProcessor fresh;
    EXPECT_FLOAT_EQ (fresh.parameters.getRawParameterValue ("fader")->load(), 0.0f);
    EXPECT_TRUE (file.existsAsFile()); // the user's file is left alone
    file.deleteFile();
}
