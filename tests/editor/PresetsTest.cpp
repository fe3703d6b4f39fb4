// Factory presets, user preset files and the names a user may type. Expected
// normalised values are worked out by hand from the parameter ranges (sixths:
// breakpoints at 0, 1/6, 1/3, 2/3, 5/6, 1; gains linear over -18..18).
#include "EditorFixture.h"
#include "editor/Presets.h"

namespace
{
struct ExpectedSetting
{
    const char* id;
    float normalised;
    float value;
};

struct ExpectedPreset
{
    const char* name;
    std::vector<ExpectedSetting> settings;
};

const ExpectedPreset expectedPresets[] = {
    { "Init (Flat)", {} },
    { "Vocal", { { "hpfOn", 1.0f, 1.0f }, { "hpfHz", 0.5f, 100.0f }, { "compOn", 1.0f, 1.0f }, { "compThr", 5.0f / 36.0f, -5.0f },
                 { "compRatio", 0.5f, 3.0f }, { "hiGain", 22.0f / 36.0f, 4.0f }, { "m2Gain", 20.0f / 36.0f, 2.0f } } },
    // hpfHz 63 on the range centred at 100: ((63 - 31.5) / 283.5) ^ 0.488003 = 0.34224.
    { "Drums Punch", { { "hpfOn", 1.0f, 1.0f }, { "hpfHz", 0.34224f, 63.0f }, { "compOn", 1.0f, 1.0f }, { "compThr", 4.0f / 18.0f, -2.0f },
                       { "compRatio", 0.75f, 5.0f }, { "m2Freq", 5.0f / 6.0f, 5600.0f }, { "m2Gain", 21.0f / 36.0f, 3.0f } } },
    { "Bass", { { "loFreq", 1.0f / 3.0f, 100.0f }, { "loGain", 21.0f / 36.0f, 3.0f }, { "m1Freq", 1.0f / 3.0f, 580.0f },
                { "m1Gain", 16.0f / 36.0f, -2.0f }, { "compOn", 1.0f, 1.0f }, { "compThr", 7.0f / 36.0f, -3.0f }, { "compRatio", 0.5f, 3.0f } } },
    { "Mix Glue", { { "compOn", 1.0f, 1.0f }, { "compThr", 1.0f / 6.0f, -4.0f }, { "compRatio", 0.25f, 2.0f }, { "compRel", 1.0f, 3300.0f } } },
};

// Moves every parameter away from its default, as a session in use would.
void setEverythingAwayFromDefaults (LXStripProcessor& processor)
{
    // Each parameter goes to 1 if its default is below 0.5 and to 0 otherwise, so no parameter
    // starts on its default. A default of exactly 0.5 goes to 0. A preset that fails to reset a
    // parameter therefore shows up below.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
}

TEST (FactoryPresets, SetTheirValuesOverAResetToDefaults)
{
    // ASSERT rather than EXPECT, because the loop indexes both lists by position and would read
    // past the shorter one if the counts differed.
    ASSERT_EQ (Presets::factoryPresets().size(), std::size (expectedPresets));
    for (size_t i = 0; i < std::size (expectedPresets); ++i)
    {
        const auto& expected = expectedPresets[i];
        EXPECT_EQ (Presets::factoryPresets()[i].name, expected.name);
        // A fresh processor for each preset, so values left by one preset cannot pass as the next
        // one's.
        LXStripProcessor processor;
        setEverythingAwayFromDefaults (processor);
        Presets::applyFactoryPreset (processor.parameters, Presets::factoryPresets()[i]);

        for (auto* parameter : processor.getParameters())
        {
            // setEverythingAwayFromDefaults switched the bypass on like every other parameter, and
            // a preset must not touch the host's switch. So it is checked for 1 here instead of
            // for its default.
            if (parameter == processor.getBypassParameter())
            {
                EXPECT_EQ (parameter->getValue(), 1.0f) << expected.name << ": the host's bypass switch is left on";
                continue;
            }
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            // Settings are matched to parameters by paramID. A parameter the preset does not name
            // must come back exactly to its default, which is what makes a preset apply over a
            // reset.
            const auto setting = std::find_if (expected.settings.begin(), expected.settings.end(),
                                               [withId] (const auto& s) { return withId->paramID == s.id; });
            if (setting == expected.settings.end())
            {
                EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << expected.name << ": " << withId->paramID;
                continue;
            }
            // The normalised value is checked to 1e-5. The real value is checked to 1e-3 of its
            // size, but never tighter than 1e-3: hpfHz 100 allows 0.1, compRel 3300 allows 3.3,
            // and a 0/1 switch allows 0.001.
            EXPECT_NEAR (parameter->getValue(), setting->normalised, 1e-5f) << expected.name << ": " << setting->id;
            EXPECT_NEAR (processor.parameters.getRawParameterValue (setting->id)->load(), setting->value, 1e-3f * std::max (1.0f, std::abs (setting->value)))
                << expected.name << ": " << setting->id;
        }
    }
}

// Init must put the fader and link back to 0. Vocal names no gate setting, yet the gate must come
// out at 0 because unnamed parameters are reset.
TEST_F (EditorFixture, InitResetsTheFaderAndLinkAndVocalLeavesTheGateOff)
{
    setParameter ("fader", -20.0f);
    setParameter ("linkMode", 1.0f);
    setParameter ("gateMode", 2.0f);
    Presets::applyFactoryPreset (processor.parameters, *Presets::findFactoryPreset ("Init (Flat)"));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("fader")->load(), 0.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("linkMode")->load(), 0.0f);

    // The gate is set again before Vocal, so the last check shows Vocal itself turns it off and
    // not what Init left behind.
    setParameter ("gateMode", 2.0f);
    Presets::applyFactoryPreset (processor.parameters, *Presets::findFactoryPreset ("Vocal"));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("gateMode")->load(), 0.0f);
}

TEST_F (EditorFixture, MixGlueShowsAutoRelease)
{
    Presets::applyFactoryPreset (processor.parameters, *Presets::findFactoryPreset ("Mix Glue"));
    // Mix Glue puts compRel at the top of its range (normalised 1, 3300), and at that value the
    // knob's text reads AUTO rather than a time.
    auto& release = control<kivlx::KnobGroup> ("lx_compRel")->slider;
    EXPECT_EQ (release.getTextFromValue (release.getValue()), "AUTO");
}

// Each test starts with the preset folder deleted and deletes it again at the end, so files from
// one test never appear in another's listing.
class UserPresets : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        folder = Presets::getPresetFolder();
        folder.deleteRecursively();
        folder = Presets::getPresetFolder();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        EditorFixture::TearDown();
    }

    // Display names in the order listUserPresets returns files. The tests compare whole arrays, so
    // that order is part of what they check.
    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& file : Presets::listUserPresets())
            names.add (Presets::displayName (file));
        return names;
    }

    juce::File folder;
};

TEST_F (UserPresets, NamesAreTrimmedAndSavingTwiceKeepsTheLatest)
{
    setParameter ("fader", -6.0f);
    // An empty string from saveUserPreset means the preset was saved; any other text is the reason
    // it was refused. The blanks around the name are trimmed, so the second save below writes the
    // same preset again.
    EXPECT_EQ (editor->saveUserPreset ("  My Vocal  "), "");
    setParameter ("fader", -12.0f);
    EXPECT_EQ (editor->saveUserPreset ("My Vocal"), "");
    // One entry only: the second save replaced the first instead of adding a second file.
    EXPECT_EQ (listedNames(), juce::StringArray ("My Vocal"));

    // The fader is moved off -12 first, so the -12 read after loading can only come from the file,
    // i.e. from the later save.
    setParameter ("fader", 0.0f);
    EXPECT_TRUE (processor.loadParameterFile (folder.getChildFile ("My Vocal.lxpreset")));
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("fader")->load(), -12.0f, 1e-3f);
}

TEST_F (UserPresets, NamesThatCannotBeAFileInTheFolderAreRefused)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Blanks, dots inside and non-ASCII letters are accepted. Anything that would leave the
    // folder, be hidden, hold a control character or be too long is refused.
    const struct { const char* name; juce::String typed; bool accepted; } cases[] = {
        { "dots inside", "v1.2 take.final", true },
        { "blanks inside", "Lead vocal 2", true },
        { "non-ASCII", juce::String::fromUTF8 ("Ch\xc5\x93ur"), true },
        { "only blanks", "   ", false },
        { "empty", "", false },
        { "a separator", "a/b", false },
        { "a backslash", "a\\b", false },
        { "parent folders", "../../escaped", false },
        { "absolute path", home.getChildFile ("escaped").getFullPathName(), false },
        { "dot dot", "..", false },
        { "leading dot", ".hidden", false },
        { "control character", "a\tb", false },
        { "too long", juce::String::repeatedString ("x", 250), false },
    };
    for (const auto& c : cases)
    {
        const auto problem = editor->saveUserPreset (c.typed);
        EXPECT_EQ (problem.isEmpty(), c.accepted) << c.name << ": " << problem;
    }
    // Only the three accepted names are listed, in this order.
    EXPECT_EQ (listedNames(), juce::StringArray (juce::String::fromUTF8 ("Ch\xc5\x93ur"), juce::String ("Lead vocal 2"), juce::String ("v1.2 take.final")));
    // Both escape attempts must have written nothing at the places their paths point to outside
    // the folder.
    EXPECT_FALSE (home.getChildFile ("escaped.lxpreset").exists());
    EXPECT_FALSE (folder.getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("escaped.lxpreset").exists());
    // The count is recursive over files and folders, so exactly three means no refused name such
    // as "a/b" left a sub-folder or a stray file.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 3);
}

TEST_F (UserPresets, AFolderThatCannotBeWrittenGivesAReasonAndNoFile)
{
    // As root every folder is writable, so the folder's place is taken by a file.
    folder.deleteRecursively();
    // A file in the folder's place blocks writing even for root. Saving must return a reason and
    // leave that file's text as it was.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    EXPECT_TRUE (editor->saveUserPreset ("Blocked").isNotEmpty());
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
    // deleteFile, because the folder's path is now a plain file.
    folder.deleteFile();
}

TEST_F (UserPresets, ListingIsReadAgainAndIgnoresSubFolders)
{
    EXPECT_TRUE (listedNames().isEmpty());
    // The listing is read again on each call: the file added later appears, while the sub-folder's
    // preset and the .txt file never do.
    ASSERT_TRUE (editor->saveUserPreset ("First").isEmpty());
    folder.getChildFile ("Sub").createDirectory();
    folder.getChildFile ("Sub").getChildFile ("Hidden.lxpreset").replaceWithText ("<PARAMS/>");
    folder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    EXPECT_EQ (listedNames(), juce::StringArray ("First"));
    folder.getChildFile ("Added Later.lxpreset").replaceWithText ("<PARAMS/>");
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Added Later", "First" }));
}

juce::MemoryBlock textBytes (const char* text)
{
    // strlen leaves out the terminating zero, so the file holds exactly the text.
    return juce::MemoryBlock (text, std::strlen (text));
}

TEST_F (UserPresets, DamagedPresetFilesLoadNothingHarmful)
{
    // sizeof minus one drops the string's terminating zero. The embedded zero byte stays, since
    // sizeof counts it.
    const char binary[] = "\xff\xfe\x00\x01\x80\x81<PARAMS>";
    // The two XML cases load even with a wrong root or unreadable values. Binary, empty and
    // non-XML files are refused. In every case each parameter must still read a finite value in
    // 0..1.
    const struct { const char* name; juce::MemoryBlock bytes; bool loads; } cases[] = {
        { "NaN and text values", textBytes ("<PARAMS><PARAM id=\"fader\" value=\"nan\"/><PARAM id=\"hpfHz\" value=\"loud\"/>"
                                            "<PARAM id=\"compThr\" value=\"1e30\"/></PARAMS>"), true },
        { "wrong root", textBytes ("<SOMETHING><PARAM id=\"fader\" value=\"-3\"/></SOMETHING>"), true },
        { "binary", juce::MemoryBlock (binary, sizeof (binary) - 1), false },
        { "empty", juce::MemoryBlock(), false },
        { "not XML", textBytes ("just some text"), false },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".lxpreset");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ (processor.loadParameterFile (file), c.loads) << c.name;
        for (auto* parameter : processor.getParameters())
        {
            const float value = parameter->getValue();
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << c.name << ": " << parameter->getName (32);
        }
    }
    // A file that does not exist loads nothing and reports false.
    EXPECT_FALSE (processor.loadParameterFile (folder.getChildFile ("missing.lxpreset")));
}
} // namespace
