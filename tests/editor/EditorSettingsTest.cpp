// The per-user editor settings file: the default window scale that new editors
// open with, read whatever the file holds and written at once.
#include "EditorFixture.h"
#include "controls/DesignSettings.h"
#include "editor/EditorSettings.h"
#include "editor/Presets.h"
#include "support/CraftedXml.h"

namespace
{
class EditorSettingsFile : public testing::Test
{
protected:
    // Deleting the file and reloading keeps a scale written by one test from being read by the
    // next.
    void TearDown() override
    {
        settingsFile().deleteFile();
        EditorSettings::editorSettings().reload();
    }

    static juce::File settingsFile() { return EditorSettings::editorSettings().getFile(); }

    // Reloading after the write makes defaultScale read the new content rather than what was
    // loaded before.
    static void writeSettings (const juce::String& text)
    {
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (text));
        EditorSettings::editorSettings().reload();
    }

    // Builds a file holding only defaultScale, with the value's raw text placed as given so that
    // bad values can be stored too.
    static juce::String storedScale (const juce::String& value)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"defaultScale\" val=\"" + value + "\"/>\n</PROPERTIES>\n";
    }
};

TEST_F (EditorSettingsFile, OpensAtAValidScaleWhateverTheFileHolds)
{
    // Stored values are clamped to 1 to 2: 3 and 1e300 read as 2, 0.5 as 1. Text that is not a
    // finite number, a file that is not XML and an empty file all read as 1.
    const struct { const char* name; juce::String content; float scale; } cases[] = {
        { "a stored 1.5", storedScale ("1.5"), 1.5f },
        { "a stored 3", storedScale ("3"), 2.0f },
        { "a stored 0.5", storedScale ("0.5"), 1.0f },
        { "a huge number", storedScale ("1e300"), 2.0f },
        { "not a number", storedScale ("large"), 1.0f },
        { "nan", storedScale ("nan"), 1.0f },
        { "-inf", storedScale ("-inf"), 1.0f },
        { "not XML", "\x01\x02 this is not a settings file", 1.0f },
        { "empty", "", 1.0f },
    };
    for (const auto& c : cases)
    {
        writeSettings (c.content);
        EXPECT_EQ (EditorSettings::defaultScale(), c.scale) << c.name;
    }
    // With no file at all the default is 1 as well.
    settingsFile().deleteFile();
    EditorSettings::editorSettings().reload();
    EXPECT_EQ (EditorSettings::defaultScale(), 1.0f) << "missing file";
}

TEST_F (EditorSettingsFile, ANewDefaultScaleIsOnDiskAtOnce)
{
    // setDefaultScale writes the file straight away, so parsing it right after finds 1.25.
    EditorSettings::setDefaultScale (1.25f);
    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    const auto* value = xml->getChildByAttribute ("name", "defaultScale");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getDoubleAttribute ("val"), 1.25);

    // 7 is stored as 2, so the value is clamped before it is written.
    EditorSettings::setDefaultScale (7.0f);
    EXPECT_EQ (juce::parseXML (settingsFile())->getChildByAttribute ("name", "defaultScale")->getDoubleAttribute ("val"), 2.0);
}

TEST_F (EditorSettingsFile, ANewEditorOpensAtTheDefaultUnlessItsInstanceHasAScale)
{
    // A stored 1.5 opens a new editor at 705 x 825 and sets the processor's guiScale to match.
    writeSettings (storedScale ("1.5"));
    {
        LXStripProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_EQ (editor->getWidth(), 705);
        EXPECT_EQ (editor->getHeight(), 825);
        EXPECT_EQ (processor.guiScale.load(), 1.5f);
    }
    {
        LXStripProcessor processor;
        // A scale the instance holds wins over the default: 1.75 gives 822 wide (822.5 rounded to
        // the even neighbour).
        processor.hasInstanceScale = true;
        processor.instanceScale = 1.75f;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_EQ (editor->getWidth(), 822);
    }
}
// A crafted settings file reads as absent and is kept beside under another
// name, so that the next choice of size is written whole in its place.
TEST (CraftedSettingsFile, ReadsAsAbsentAndMakesWayForTheNextSave)
{
    // Each case from CraftedXml::cases wraps this payload, whose placeholder takes the value 2, in
    // a PROPERTIES file.
    const CraftedXml::Payload payload { "<VALUE name=\"defaultScale\" val=\"{}\"/>", "2" };
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("crafted-settings");
    const auto file = folder.getChildFile ("Argent Channel.settings");
    const auto keptAside = folder.getChildFile ("Argent Channel.settings.damaged");
    for (const auto& c : CraftedXml::cases ("PROPERTIES", payload))
    {
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        // replaceWithData writes the case's bytes exactly as given, with no text conversion.
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));
        // Some cases also need a sibling file beside the settings file, written before the
        // settings are opened.
        if (! c.sideFileName.empty())
        {
            ASSERT_TRUE (file.getSiblingFile (c.sideFileName).replaceWithText (c.sideFileText));
        }

        const auto settings = EditorSettings::openSettingsFile (file);
        // Each crafted case reads as the fallback 1.0 passed in, so the payload's 2 is never
        // taken.
        EXPECT_EQ (settings->getDoubleValue ("defaultScale", 1.0), 1.0) << c.name;
        // The file set aside is as long as the crafted text, so it was kept whole under the new
        // name.
        EXPECT_EQ (keptAside.getSize(), static_cast<juce::int64> (c.text.size())) << c.name;

        // After the setting aside, a save must succeed and a fresh open must read the 1.5 just
        // written.
        settings->setValue ("defaultScale", 1.5);
        ASSERT_TRUE (settings->saveIfNeeded()) << c.name;
        EXPECT_EQ (EditorSettings::openSettingsFile (file)->getDoubleValue ("defaultScale", 1.0), 1.5) << c.name;
    }

    // The same payload in a plain file reads as 2, so the fallback in the loop comes from the
    // crafting and not from the payload itself.
    ASSERT_TRUE (file.replaceWithText (CraftedXml::plain ("PROPERTIES", payload)));
    EXPECT_EQ (EditorSettings::openSettingsFile (file)->getDoubleValue ("defaultScale", 1.0), 2.0) << "the plain file is read";
    folder.deleteRecursively();
}
} // namespace

namespace
{
// A minimal settings file with no XML declaration, holding only defaultScale.
juce::String settingsHolding (const char* scale)
{
    return juce::String ("<PROPERTIES><VALUE name=\"defaultScale\" val=\"") + scale + "\"/></PROPERTIES>";
}

// The settings belong in the product's folder of the user's settings
// ($XDG_CONFIG_HOME/KIV Audio); earlier versions kept them in ~/KIV Audio.
class MovedSettingsFile : public testing::Test
{
protected:
    // The folder is new for each test and removed with everything in it afterwards.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // getNonexistentChildFile picks a name not yet in use, so leftovers from earlier runs are not
    // reused.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lx-moved-settings", "");
    // current lies under config/KIV Audio and former under KIV Audio, both inside the temporary
    // folder.
    UserFolders::MovedFile place { folder.getChildFile ("config/KIV Audio/Argent Channel.settings"),
                                   folder.getChildFile ("KIV Audio/Argent Channel.settings") };
};

TEST_F (MovedSettingsFile, TheFormerFileIsReadUntilTheFirstWriteMovesIt)
{
    // create also makes the missing parent folders.
    ASSERT_TRUE (place.former.create());
    ASSERT_TRUE (place.former.replaceWithText (settingsHolding ("1.75")));
    {
        // The settings name the current file as theirs even while the value comes from the former
        // one.
        const auto settings = EditorSettings::openSettingsFile (place);
        EXPECT_EQ (settings->getFile(), place.current);
        EXPECT_EQ (settings->getDoubleValue ("defaultScale", 1.0), 1.75);
    }
    // Reading alone writes nothing, in either place.
    EXPECT_FALSE (place.current.exists());
    EXPECT_TRUE (place.former.existsAsFile());

    // The first write, even of the value it holds, completes the move.
    const auto settings = EditorSettings::openSettingsFile (place);
    // Writing the value already held, 1.75, still moves the file and removes the former one.
    EditorSettings::setDefaultScale (*settings, place, 1.75f);
    EXPECT_FALSE (place.former.exists());
    EXPECT_EQ (EditorSettings::openSettingsFile (place.current)->getDoubleValue ("defaultScale", 1.0), 1.75);

    // From then on the current file is the one read, and a former one is left alone.
    ASSERT_TRUE (place.former.replaceWithText (settingsHolding ("1.25")));
    // Once the current file exists, the former file's 1.25 is ignored.
    EXPECT_EQ (EditorSettings::openSettingsFile (place)->getDoubleValue ("defaultScale", 1.0), 1.75);
    EditorSettings::setDefaultScale (*EditorSettings::openSettingsFile (place), place, 2.0f);
    // Later writes go to the current file and leave the former one in place.
    EXPECT_TRUE (place.former.existsAsFile());
}

TEST_F (MovedSettingsFile, AFormerFileIsKeptWhenTheCurrentOneCannotBeWritten)
{
    ASSERT_TRUE (place.former.create());
    ASSERT_TRUE (place.former.replaceWithText (settingsHolding ("1.5")));
    // A file where the current file's folder should be.
    ASSERT_TRUE (place.current.getParentDirectory().getParentDirectory().createDirectory());
    // A plain file with the name of the current file's folder stops that folder from being made,
    // so the current file cannot be written.
    ASSERT_TRUE (place.current.getParentDirectory().replaceWithText ("in the way"));

    const auto settings = EditorSettings::openSettingsFile (place);
    EditorSettings::setDefaultScale (*settings, place, 2.0f);
    // The new value stays in the open settings even though no file could take it.
    EXPECT_EQ (settings->getDoubleValue ("defaultScale", 1.0), 2.0) << "the value still applies while the process runs";
    // The former file still holds 1.5, neither moved nor overwritten.
    EXPECT_EQ (EditorSettings::openSettingsFile (place.former)->getDoubleValue ("defaultScale", 1.0), 1.5);
}

TEST (UserSettingsFolders, FollowXdgConfigHome)
{
    // The variable's value is saved so that it can be set back after the cases.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto home = juce::File ("~");
    // Only an absolute path is used; a relative path and an empty value both lead to ~/.config.
    const struct { const char* value; juce::File folder; } cases[] = {
        { "/tmp/lx-xdg-config", juce::File ("/tmp/lx-xdg-config") },
        { "relative/config", home.getChildFile (".config") }, // ignored, as XDG's own rules say
        { "", home.getChildFile (".config") },
    };
    for (const auto& c : cases)
    {
        ::setenv ("XDG_CONFIG_HOME", c.value, 1);
        EXPECT_EQ (UserFolders::productFolder(), c.folder.getChildFile ("KIV Audio")) << c.value;
        EXPECT_EQ (EditorSettings::settingsPlace().current, c.folder.getChildFile ("KIV Audio/Argent Channel.settings")) << c.value;
        EXPECT_EQ (razeve::DesignSettings::layoutFilePlace().current, c.folder.getChildFile ("KIV Audio/KIVConsoleDesk.layout")) << c.value;
        // The startup default and the presets sit in a VU Zoduruz folder inside the product
        // folder, not beside the settings file.
        EXPECT_EQ (LXStripProcessor::getStartupDefaultFile(), c.folder.getChildFile ("KIV Audio/VU Zoduruz/startup-default.xml")) << c.value;
        EXPECT_EQ (Presets::presetFolderPath(), c.folder.getChildFile ("KIV Audio/VU Zoduruz/Presets")) << c.value;
    }
    ::setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
    // Where JUCE's properties files put them on Linux.
    EXPECT_EQ (EditorSettings::settingsPlace().former, home.getChildFile ("KIV Audio/Argent Channel.settings"));
    EXPECT_EQ (razeve::DesignSettings::layoutFilePlace().former, home.getChildFile ("KIV Audio/KIVConsoleDesk.layout"));
}
} // namespace
