// Crafted state blocks and files, as they could come in a shared preset or a
// collaborator's project: the processor survives them, even on a small
// stack, and takes nothing from them.
#include "core/LXStripProcessor.h"
#include "core/ParameterIds.h"
#include "support/CraftedXml.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The payload puts -20 into the template's slot. Since the fader starts at 0 dB, reading -20 shows
// a payload was taken.
const CraftedXml::Payload faderPayload { "<PARAM id=\"fader\" value=\"{}\"/>", "-20" };
// The restore runs on a 256 KiB stack.
constexpr size_t smallStackBytes = 256 * 1024;

juce::MemoryBlock stateBlockOf (const std::string& text)
{
    const auto bytes = CraftedXml::stateBlock (text);
    return { bytes.data(), bytes.size() };
}

float faderDb (LXStripProcessor& processor)
{
    // The raw value is in the parameter's own units, here dB.
    return processor.parameters.getRawParameterValue ("fader")->load();
}

void expectUsableParameters (LXStripProcessor& processor, const std::string& context)
{
    // Every parameter, in host order, must hold a finite value inside its range. This catches a
    // crafted text that slipped in NaN or an out-of-range number even when the fader looks
    // untouched.
    for (const char* id : ParameterIds::inHostOrder)
    {
        const float v = processor.parameters.getRawParameterValue (id)->load();
        const auto& range = processor.parameters.getParameter (id)->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << context << ": " << id << " = " << v;
    }
}

// A folder of its own for the files, with the side file a case names.
juce::File writeCase (const CraftedXml::Case& c, const juce::File& file)
{
    // The file gets the case's exact bytes, and the parent folder is made first since it may not
    // exist yet.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (c.text.data(), c.text.size());
    // Some cases refer to a second file. That file is written beside the first so the reference
    // would resolve if it were followed.
    if (! c.sideFileName.empty())
        file.getSiblingFile (c.sideFileName).replaceWithText (c.sideFileText);
    return file;
}
} // namespace

TEST (CraftedState, BlocksChangeNothing)
{
    LXStripProcessor control;
    const auto plain = stateBlockOf (CraftedXml::plain ("PARAMS", faderPayload));
    // The control proves the plain block does move the fader. Without it, the zero readings below
    // could come from a restore that ignores every block.
    control.setStateInformation (plain.getData(), static_cast<int> (plain.getSize()));
    ASSERT_FLOAT_EQ (faderDb (control), -20.0f) << "the plain block is taken";

    for (const auto& c : CraftedXml::cases ("PARAMS", faderPayload))
    {
        // Each case gets a fresh processor, so nothing taken from one case can show up in the
        // next.
        LXStripProcessor processor;
        const auto block = stateBlockOf (c.text);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_FLOAT_EQ (faderDb (processor), 0.0f) << c.name;
        expectUsableParameters (processor, c.name);
    }
}

// Hosts that restore projects on worker threads give them far less stack than
// the main thread's 8 MB; 5,000 levels overflowed 1 MB before.
TEST (CraftedState, DeepBlockOnASmallStackChangesNothing)
{
    LXStripProcessor processor;
    const auto block = stateBlockOf (CraftedXml::nested ("PARAMS", faderPayload, 5000));
    // The restore runs on the small stack. The assertion requires runOnStackOf to report success,
    // so a crash or failure there fails the test instead of going unnoticed.
    ASSERT_TRUE (CraftedXml::runOnStackOf (smallStackBytes, [&] {
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }));
    EXPECT_FLOAT_EQ (faderDb (processor), 0.0f);
}

TEST (CraftedState, StartupDefaultsAreIgnoredAndKept)
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    for (const auto& c : CraftedXml::cases ("PARAMS", faderPayload))
    {
        // The case is written to the startup default file and then a processor is constructed, so
        // the construction itself meets the crafted text.
        writeCase (c, file);
        {
            LXStripProcessor fresh;
            EXPECT_FLOAT_EQ (faderDb (fresh), 0.0f) << c.name;
            expectUsableParameters (fresh, c.name);
        }
        // An unchanged size shows the processor neither rewrote nor deleted the file it refused.
        EXPECT_EQ (file.getSize(), static_cast<juce::int64> (c.text.size())) << c.name << ": the file is left as it was";
    }
    // This removes the folder holding the startup default and any side file.
    file.getParentDirectory().deleteRecursively();
}

TEST (CraftedState, PresetFilesLoadNothing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("crafted-presets");
    // One processor is shared by all cases, so a case that loaded anything would also show in the
    // readings of the later cases.
    LXStripProcessor processor;
    for (const auto& c : CraftedXml::cases ("PARAMS", faderPayload))
    {
        const auto file = writeCase (c, folder.getChildFile ("crafted.lxpreset"));
        EXPECT_FALSE (processor.loadParameterFile (file)) << c.name;
        EXPECT_FLOAT_EQ (faderDb (processor), 0.0f) << c.name;
    }
    // The plain preset runs last to show that loadParameterFile does load a well-formed file into
    // the same processor.
    const auto plain = writeCase ({ "plain", CraftedXml::plain ("PARAMS", faderPayload) }, folder.getChildFile ("plain.lxpreset"));
    EXPECT_TRUE (processor.loadParameterFile (plain));
    EXPECT_FLOAT_EQ (faderDb (processor), -20.0f);
    folder.deleteRecursively();
}
