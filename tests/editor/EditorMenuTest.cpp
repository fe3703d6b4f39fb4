// The right-click menu's items and what they do, run through the items'
// own actions without showing the menu.
#include "EditorFixture.h"
#include "editor/EditorSettings.h"
#include "editor/Presets.h"

namespace
{
// The item at a path of texts ("Size", "150 %"), or null.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, juce::StringArray path)
{
    // Only the top level of the given menu is searched by text; the first item whose text equals
    // the head of the path decides the result, so a later item with the same text is never
    // reached. For { "Size", "150 %" } it finds "Size", drops that text and searches the submenu
    // for "150 %".
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();
        if (item.text != path[0])
            continue;
        if (path.size() == 1)
            return &item;
        // The path is taken by value, so dropping its head changes only this call's copy, not the
        // caller's.
        path.remove (0);
        // A matching item with no submenu while path texts remain gives null at once, without
        // trying later items.
        return item.subMenu != nullptr ? findItem (*item.subMenu, path) : nullptr;
    }
    return nullptr;
}

// Separators come out as "-" so the expected lists can show where the dividers sit between the
// item texts.
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        texts.add (items.getItem().isSeparator ? "-" : items.getItem().text);
    return texts;
}

class EditorMenu : public EditorFixture
{
protected:
    // The menu's actions write a startup default, presets and the editor settings file; deleting
    // them and reloading the settings before the fixture's own teardown keeps one test's saved
    // size or presets out of the next.
    void TearDown() override
    {
        LXStripProcessor::getStartupDefaultFile().deleteFile();
        Presets::getPresetFolder().deleteRecursively();
        EditorSettings::editorSettings().getFile().deleteFile();
        EditorSettings::editorSettings().reload();
        EditorFixture::TearDown();
    }

    // A fresh menu is built each time, so ticks and enabled states match the editor's current
    // state. The item's action is called directly; a missing or disabled item fails the test
    // instead, and the ASSERT returns only from choose.
    void choose (juce::StringArray path)
    {
        const auto menu = editor->buildMenu();
        const auto* item = findItem (menu, path);
        ASSERT_NE (item, nullptr) << path.joinIntoString (" > ");
        ASSERT_TRUE (item->isEnabled) << path.joinIntoString (" > ");
        item->action();
    }
};

TEST_F (EditorMenu, HasTheTitleABUndoCopyPresetsSizesAndManual)
{
    const auto menu = editor->buildMenu();
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "Argent Channel  v1.2.1", "Switch to B", "Copy A to B", "-", "Undo", "Redo", "-",
                                                      "Copy Settings", "Paste Settings", "-", "Presets", "-", "Size", "-", "Manual..." }));
    EXPECT_EQ (itemTexts (*findItem (menu, { "Presets" })->subMenu),
               juce::StringArray ({ "Save Preset...", "-", "Save Current as Startup Default", "Clear Startup Default", "-",
                                    "Init (Flat)", "Vocal", "Drums Punch", "Bass", "Mix Glue" }));
    EXPECT_EQ (itemTexts (*findItem (menu, { "Size" })->subMenu), juce::StringArray ({ "100 %", "125 %", "150 %", "175 %", "200 %" }));
}

TEST_F (EditorMenu, ASizeChoiceTicksResizesAndBecomesTheDefault)
{
    // 150 % makes the window 705 x 825, the 470 x 550 frame times 1.5, and records the scale both
    // for this instance and as the default.
    choose ({ "Size", "150 %" });
    EXPECT_EQ (editor->getWidth(), 705);
    EXPECT_EQ (editor->getHeight(), 825);
    EXPECT_TRUE (processor.hasInstanceScale.load());
    EXPECT_EQ (processor.instanceScale.load(), 1.5f);
    // The file is parsed from disk, which shows the choice was written at once and not only held
    // in memory.
    const auto onDisk = juce::parseXML (EditorSettings::editorSettings().getFile());
    ASSERT_NE (onDisk, nullptr);
    EXPECT_EQ (onDisk->getChildByAttribute ("name", "defaultScale")->getDoubleAttribute ("val"), 1.5);

    // A menu built after the choice ticks only the size now in use.
    const auto menu = editor->buildMenu();
    for (const auto& [text, ticked] : { std::pair { "100 %", false }, std::pair { "150 %", true }, std::pair { "200 %", false } })
        EXPECT_EQ (findItem (menu, { "Size", text })->isTicked, ticked) << text;
}

TEST_F (EditorMenu, StartupDefaultSavesTheSettingsAndTheSize)
{
    // Clearing is offered only while a startup default file exists.
    EXPECT_FALSE (findItem (editor->buildMenu(), { "Presets", "Clear Startup Default" })->isEnabled);
    editor->applyScale (1.25f);
    setParameter ("fader", -9.0f);
    choose ({ "Presets", "Save Current as Startup Default" });
    EXPECT_EQ (EditorSettings::defaultScale(), 1.25f);
    ASSERT_TRUE (LXStripProcessor::getStartupDefaultFile().existsAsFile());

    // A processor made after the save starts from the stored fader value of -9 dB.
    LXStripProcessor fresh;
    EXPECT_NEAR (fresh.parameters.getRawParameterValue ("fader")->load(), -9.0f, 1e-3f);

    EXPECT_TRUE (findItem (editor->buildMenu(), { "Presets", "Clear Startup Default" })->isEnabled);
    choose ({ "Presets", "Clear Startup Default" });
    EXPECT_FALSE (LXStripProcessor::getStartupDefaultFile().exists());
    EXPECT_FALSE (findItem (editor->buildMenu(), { "Presets", "Clear Startup Default" })->isEnabled);
}

TEST_F (EditorMenu, FactoryAndUserPresetsLoadFromTheMenu)
{
    choose ({ "Presets", "Drums Punch" });
    EXPECT_EQ (processor.parameters.getRawParameterValue ("m2Freq")->load(), 5600.0f);

    setParameter ("fader", -15.0f);
    // An empty result from saveUserPreset means the save worked; the new "Quiet" preset then
    // appears under Presets.
    ASSERT_TRUE (editor->saveUserPreset ("Quiet").isEmpty());
    setParameter ("fader", 5.0f);
    choose ({ "Presets", "Quiet" });
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("fader")->load(), -15.0f, 1e-3f);
}
} // namespace
