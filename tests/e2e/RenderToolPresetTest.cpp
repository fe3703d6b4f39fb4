// The render tool starts from the editor's presets: factory presets by name,
// the user's presets by name or by file, with --set applied after them.
#include "RenderToolFixture.h"
#include "support/CraftedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace
{
// Adds a user preset folder holding one preset, "Quiet Bus", which sets fader to -12 and compOn to
// 1. Also adds a way to read back the parameters that a render actually used.
class RenderToolPresets : public RenderTool
{
protected:
    void SetUp() override
    {
        RenderTool::SetUp();
        // The folder lies in the user's real application-data folder, outside the temporary
        // folder, so TearDown must delete it itself.
        userFolder.createDirectory();
        ASSERT_TRUE (userFolder.getChildFile ("Quiet Bus.lxpreset")
                         .replaceWithText ("<?xml version=\"1.0\"?>\n<PARAMS><PARAM id=\"fader\" value=\"-12\"/><PARAM id=\"compOn\" value=\"1\"/></PARAMS>\n"));
    }
    void TearDown() override
    {
        // Removed before the base class deletes the temporary folders.
        userFolder.deleteRecursively();
        RenderTool::TearDown();
    }

    // The parameter values a saved state holds: the plug-in's own tree inside
    // the component state inside the host's block.
    std::map<juce::String, double> savedValues (const juce::String& stateName) const
    {
        // The file is the host's binary XML. Its IComponent child holds base64 of the plug-in's
        // own binary XML, whose children carry "id" and "value" attributes.
        juce::MemoryBlock hostBlock, component;
        file (stateName).loadFileAsData (hostBlock);
        const auto host = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), static_cast<int> (hostBlock.getSize()));
        std::map<juce::String, double> values;
        // A missing or unreadable state gives an empty map. Lookups in the tests then read 0.0 and
        // the expectations fail without crashing.
        if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
            return values;
        component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText());
        if (const auto tree = juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize())))
            for (const auto* parameter : tree->getChildIterator())
                values[parameter->getStringAttribute ("id")] = parameter->getDoubleAttribute ("value");
        return values;
    }

    // Every render also saves its state to used.state and replaces out.wav, so each test can check
    // the values the render actually used.
    RunResult renderWith (const juce::StringArray& options)
    {
        juce::StringArray args (options);
        args.addArray ({ "--save-state", path ("used.state"), "--force", writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1).getFullPathName(), path ("out.wav") });
        return run (args);
    }

    const juce::File userFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                      .getChildFile ("KIV Audio/VU Zoduruz/Presets");
};

TEST_F (RenderToolPresets, ListsTheFactoryAndTheUsersPresets)
{
    const auto result = run ({ "--list-presets" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto lines = juce::StringArray::fromLines (result.out.trimEnd());
    EXPECT_EQ (lines[0], "Factory presets:");
    for (const auto* name : { "Init (Flat)", "Vocal", "Drums Punch", "Bass", "Mix Glue" })
        EXPECT_TRUE (lines.contains (juce::String ("  ") + name)) << name;
    EXPECT_TRUE (lines[6].startsWith ("User presets (")) << lines[6];
    EXPECT_EQ (lines[7], "  Quiet Bus");
}

TEST_F (RenderToolPresets, AFactoryPresetResetsTheRestAndSetComesAfterIt)
{
    // --set options apply after the preset wherever they stand. gateMode from before --preset
    // survives, the two fader values resolve to the later fader=0, and compRatio=5 overrides the
    // preset's own ratio.
    const auto result = renderWith ({ "--set", "gateMode=Gate", "--set", "fader=-20", "--preset", "Vocal", "--set", "compRatio=5", "--set", "fader=0" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    auto values = savedValues ("used.state");
    EXPECT_NEAR (values["hpfHz"], 100.0, 1e-3);
    EXPECT_EQ (values["hpfOn"], 1.0);
    EXPECT_NEAR (values["compThr"], -5.0, 1e-3);
    EXPECT_NEAR (values["hiGain"], 4.0, 1e-3);
    EXPECT_NEAR (values["compRatio"], 5.0, 1e-3) << "--set after the preset";
    EXPECT_EQ (values["gateMode"], 2.0) << "--set values apply after the preset, wherever they stand";
    EXPECT_EQ (values["fader"], 0.0) << "the preset resets what it does not set";
}

TEST_F (RenderToolPresets, AUserPresetByNameOrByFile)
{
    // The same preset is given first by name, found in the user folder, then by its full path.
    for (const auto& preset : { juce::String ("Quiet Bus"), userFolder.getChildFile ("Quiet Bus.lxpreset").getFullPathName() })
    {
        const auto result = renderWith ({ "--preset", preset });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        auto values = savedValues ("used.state");
        EXPECT_NEAR (values["fader"], -12.0, 1e-3) << preset;
        EXPECT_EQ (values["compOn"], 1.0) << preset;
    }
}

// An unknown name lists every preset, factory first and then user. A damaged file and a missing
// path each fail with status 1, exactly one line, and no output.
TEST_F (RenderToolPresets, AnUnknownOrDamagedPresetIsOneLineAndNothingWritten)
{
    // Four bytes that are not a usable preset file.
    ASSERT_TRUE (file ("damaged.lxpreset").replaceWithData ("\xff\xfe\x01\x02", 4));
    const struct { juce::String preset; const char* says; } cases[] = {
        { "Shouty", "no preset 'Shouty'; the presets are: Init (Flat), Vocal, Drums Punch, Bass, Mix Glue, Quiet Bus" },
        { path ("damaged.lxpreset"), "not a usable preset file" },
        { path ("missing.lxpreset"), "preset file not found" },
    };
    for (const auto& c : cases)
    {
        const auto result = renderWith ({ "--preset", c.preset });
        EXPECT_EQ (result.exitCode, 1) << c.preset;
        EXPECT_EQ (result.errLines().size(), 1) << result.err;
        EXPECT_TRUE (result.err.contains (c.says)) << result.err;
        EXPECT_FALSE (file ("out.wav").exists()) << c.preset;
    }
}
// Presets and saved states crafted to break a reader: the tool says so in one
// line and writes nothing, whatever the file holds.
TEST_F (RenderToolPresets, CraftedPresetsAndStatesAreOneLineAndNothingWritten)
{
    // Each entry gives an option, the root element a valid file of that kind has, and a payload.
    // CraftedXml::cases turns these into named texts, some of which come with a second file. For
    // --state, each text is first wrapped by stateBlock.
    const struct { const char* option; const char* root; CraftedXml::Payload payload; const char* says; } entries[] = {
        { "--preset", "PARAMS", { "<PARAM id=\"fader\" value=\"{}\"/>", "-20" }, "not a usable preset file" },
        { "--state", "VST3PluginState", { "<IComponent>{}</IComponent>", "AAAA" }, "not a usable state file" },
    };
    for (const auto& entry : entries)
        for (const auto& c : CraftedXml::cases (entry.root, entry.payload))
        {
            const auto text = std::string (entry.option) == "--state" ? CraftedXml::stateBlock (c.text) : c.text;
            ASSERT_TRUE (file ("crafted").replaceWithData (text.data(), text.size()));
            // Some cases need a second file next to the crafted one, written under the name the
            // case gives.
            if (! c.sideFileName.empty())
            {
                ASSERT_TRUE (file (c.sideFileName).replaceWithText (c.sideFileText));
            }
            // The crafted file is passed by path for both options, so the preset and state readers
            // meet the same kinds of input.
            const auto result = renderWith ({ entry.option, path ("crafted") });
            EXPECT_EQ (result.exitCode, 1) << entry.option << ", " << c.name;
            EXPECT_EQ (result.errLines().size(), 1) << result.err;
            EXPECT_TRUE (result.err.contains (entry.says)) << result.err;
            EXPECT_FALSE (file ("out.wav").exists()) << entry.option << ", " << c.name;
        }
}
} // namespace
