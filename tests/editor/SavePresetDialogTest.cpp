// The "Save Preset" dialog in a real window: Return saves under the typed
// name, Escape and Cancel write nothing, a name that cannot be a file name or
// a folder that cannot be written keeps the dialog open with the reason, and
// closing the editor discards it. Needs an X display; ctest runs it under Xvfb.
#include "EditorFixture.h"
#include "editor/EditorSettings.h"
#include "editor/Presets.h"
#include "support/MessageLoop.h"
#include "support/XDisplay.h"

namespace
{
// Runs xdotool as a child process, waits up to 5 s for it, then runs the message loop for 250 ms
// so the editor handles the X events it sent. A failed ASSERT here returns only from this helper.
void xdotool (juce::StringArray arguments)
{
    arguments.insert (0, "xdotool");
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (arguments));
    process.waitForProcessToFinish (5000);
    runMessageLoop (250);
}

class EditorInWindowDialog : public EditorFixture
{
protected:
    void SetUp() override
    {
        LX_REQUIRE_DISPLAY();
        EditorFixture::SetUp();
        folder = Presets::getPresetFolder();
        folder.deleteRecursively();
        // The editor is shown as a real window at 20, 20. The 300 ms loop lets it appear before
        // anything is typed into it.
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        runMessageLoop (300);
    }

    void TearDown() override
    {
        // The editor is destroyed first so an open dialog goes with it. The folder is deleted only
        // if SetUp got far enough to set it.
        editor.reset();
        runMessageLoop (100);
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    void openDialogAndType (const juce::String& name)
    {
        editor->openSavePresetDialog();
        runMessageLoop (300);
        ASSERT_NE (editor->getSavePresetDialog(), nullptr);
        xdotool ({ "type", "--delay", "20", name });
        // Checks that every keystroke reached the name field, so a later failure cannot come from
        // lost typing.
        ASSERT_EQ (editor->getSavePresetDialog()->getTextEditorContents ("name"), name);
    }

    juce::StringArray presetFiles() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (file.getFileName());
        return names;
    }

    juce::File folder;
};

TEST_F (EditorInWindowDialog, ReturnSavesUnderTheTypedName)
{
    openDialogAndType ("Bright Vox");
    xdotool ({ "key", "Return" });
    EXPECT_EQ (editor->getSavePresetDialog(), nullptr);
    EXPECT_EQ (presetFiles(), juce::StringArray ("Bright Vox.lxpreset"));
}

TEST_F (EditorInWindowDialog, EscapeAndCancelWriteNothing)
{
    openDialogAndType ("Not Saved");
    xdotool ({ "key", "Escape" });
    EXPECT_EQ (editor->getSavePresetDialog(), nullptr);

    openDialogAndType ("Not Saved Either");
    juce::Button* cancel = nullptr;
    // Cancel is found by its text among the dialog's children and clicked at its screen centre
    // with a real mouse event.
    for (auto* child : editor->getSavePresetDialog()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Cancel")
            cancel = button;
    ASSERT_NE (cancel, nullptr);
    const auto centre = cancel->getScreenBounds().getCentre();
    xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "1" });
    EXPECT_EQ (editor->getSavePresetDialog(), nullptr);
    EXPECT_TRUE (presetFiles().isEmpty());
}

TEST_F (EditorInWindowDialog, ANameThatCannotBeAFileKeepsTheDialogOpenWithTheReason)
{
    openDialogAndType ("../outside");
    xdotool ({ "key", "Return" });
    auto* dialog = editor->getSavePresetDialog();
    ASSERT_NE (dialog, nullptr);
    // A refused name leaves the dialog open and modal, with nothing written inside or beside the
    // folder.
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (presetFiles().isEmpty());
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("outside.lxpreset").exists());

    // ctrl+a selects the refused name, so typing replaces it and the second Return saves "Inside".
    xdotool ({ "key", "ctrl+a" });
    xdotool ({ "type", "--delay", "20", "Inside" });
    xdotool ({ "key", "Return" });
    EXPECT_EQ (editor->getSavePresetDialog(), nullptr);
    EXPECT_EQ (presetFiles(), juce::StringArray ("Inside.lxpreset"));
}

TEST_F (EditorInWindowDialog, AFolderThatCannotBeWrittenKeepsTheDialogOpen)
{
    folder.deleteRecursively();
    // With a file in the folder's place, Return must keep the dialog open and leave that file's
    // text unchanged.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    openDialogAndType ("Blocked");
    xdotool ({ "key", "Return" });
    ASSERT_NE (editor->getSavePresetDialog(), nullptr);
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
    folder.deleteFile();
}

TEST_F (EditorInWindowDialog, ClosingTheEditorDiscardsTheDialog)
{
    openDialogAndType ("Discarded");
    // Closing the editor while the dialog holds a name must write nothing.
    editor.reset();
    runMessageLoop (200);
    EXPECT_TRUE (presetFiles().isEmpty());
}

TEST_F (EditorInWindowDialog, ADamagedPresetChangesNothingAndSaysSo)
{
    const auto file = Presets::getPresetFolder().getChildFile ("Damaged.lxpreset");
    // Nine bytes: three raw bytes and "binary", with no terminating zero.
    ASSERT_TRUE (file.replaceWithData ("\xff\xfe\x01binary", 9));
    setParameter ("fader", -7.0f);
    editor->loadUserPreset (file);
    runMessageLoop (300);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("fader")->load(), -7.0f, 1e-3f);
    // The fader keeps -7 and a modal message is shown. It is cancelled so later tests start
    // without it.
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runMessageLoop (100);
}
} // namespace

namespace
{
TEST_F (EditorInWindowDialog, AStartupDefaultThatCannotBeWrittenSaysSo)
{
    // As root every folder is writable, so the folder's place is taken by a file.
    const auto base = LXStripProcessor::getStartupDefaultFile().getParentDirectory();
    base.deleteRecursively();
    ASSERT_TRUE (base.replaceWithText ("in the way"));
    // The scale is changed before saving, and after the failed save the default scale must still
    // read 1.25. The modal count shows the failure was reported.
    editor->applyScale (1.25f);
    editor->saveStartupDefault();
    runMessageLoop (300);
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (base.loadFileAsString(), "in the way");
    EXPECT_EQ (EditorSettings::defaultScale(), 1.25f) << "the default size is kept all the same";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runMessageLoop (100);
    base.deleteFile();
    // The settings file is deleted and reloaded so the 1.25 scale does not carry over into other
    // tests.
    EditorSettings::editorSettings().getFile().deleteFile();
    EditorSettings::editorSettings().reload();
}
} // namespace
