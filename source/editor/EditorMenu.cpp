// The right-click menu: A/B, undo and redo, copy and paste, presets, the
// startup default, the window size and the manual.
#include "LXEditor.h"

#include "EditorScale.h"
#include "EditorSettings.h"
#include "Presets.h"

namespace
{
// Shown as the menu's section header, with the plug-in's version string appended.
const juce::String menuTitle = "Argent Channel  v" + juce::String (JucePlugin_VersionString);

// Menu labels with their scales, all inside EditorScale's 1.0-2.0 range.
constexpr std::pair<const char*, float> sizeChoices[] = {
    { "100 %", 1.0f }, { "125 %", 1.25f }, { "150 %", 1.5f }, { "175 %", 1.75f }, { "200 %", 2.0f },
};

bool startupDefaultExists()
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    // An empty path means there is no place for the file; either way, "Clear Startup Default" is
    // then shown disabled.
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}
} // namespace

juce::PopupMenu LXEditor::buildMenu()
{
    // The menu is shown asynchronously, so the editor may be gone or closing by the time an item
    // fires. withEditor wraps each action to run only when it still exists and is not closing.
    juce::Component::SafePointer<LXEditor> safeThis (this);
    const auto withEditor = [safeThis] (auto action) {
        return [safeThis, action] {
            if (safeThis != nullptr && ! safeThis->closing)
                action (*safeThis);
        };
    };

    juce::PopupMenu presets;
    presets.addItem ("Save Preset...", withEditor ([] (LXEditor& e) { e.openSavePresetDialog(); }));
    presets.addSeparator();
    presets.addItem ("Save Current as Startup Default", withEditor ([] (LXEditor& e) { e.saveStartupDefault(); }));
    presets.addItem ("Clear Startup Default", startupDefaultExists(), false, withEditor ([] (LXEditor& e) { e.clearStartupDefault(); }));
    presets.addSeparator();
    for (const auto& preset : Presets::factoryPresets())
        presets.addItem (preset.name, withEditor ([&preset] (LXEditor& e) {
                             // Applied through the edit history, so it can be undone as "Preset
                             // <name>".
                             e.processor.editHistory().perform ("Preset " + preset.name, [&e, &preset] { Presets::applyFactoryPreset (e.processor.parameters, preset); });
                         }));
    const auto userPresets = Presets::listUserPresets();
    // The separator is added only when user presets follow it.
    if (! userPresets.isEmpty())
        presets.addSeparator();
    for (const auto& file : userPresets)
        presets.addItem (Presets::displayName (file), withEditor ([file] (LXEditor& e) { e.loadUserPreset (file); }));

    juce::PopupMenu sizes;
    for (const auto& [text, scale] : sizeChoices)
        sizes.addItem (text, true, std::abs (processor.guiScale - scale) < 0.01f, withEditor ([scale = scale] (LXEditor& e) { e.chooseSize (scale); }));

    // The A/B labels are fixed when the menu is built, reflecting the setting active at that
    // moment.
    const bool onB = processor.isSettingBActive();
    auto& history = processor.editHistory();
    juce::PopupMenu menu;
    menu.addSectionHeader (menuTitle);
    menu.addItem (onB ? "Switch to A" : "Switch to B", withEditor ([] (LXEditor& e) { e.processor.switchSetting(); }));
    menu.addItem (onB ? "Copy B to A" : "Copy A to B", withEditor ([] (LXEditor& e) { e.processor.copyActiveSettingToOther(); }));
    menu.addSeparator();
    // With an empty undo name the concatenation ends in a space; trimEnd leaves just "Undo". Redo
    // below works the same way.
    menu.addItem (("Undo " + history.undoName()).trimEnd(), history.canUndo(), false, withEditor ([] (LXEditor& e) { e.processor.editHistory().undo(); }));
    menu.addItem (("Redo " + history.redoName()).trimEnd(), history.canRedo(), false, withEditor ([] (LXEditor& e) { e.processor.editHistory().redo(); }));
    menu.addSeparator();
    menu.addItem ("Copy Settings", withEditor ([] (LXEditor& e) { e.copySettings(); }));
    menu.addItem ("Paste Settings", withEditor ([] (LXEditor& e) { e.pasteSettings(); }));
    menu.addSeparator();
    menu.addSubMenu ("Presets", presets);
    menu.addSeparator();
    menu.addSubMenu ("Size", sizes);
    menu.addSeparator();
    menu.addItem ("Manual...", withEditor ([] (LXEditor& e) { e.openManual(); }));
    return menu;
}

void LXEditor::showMenu (juce::Point<int> screenPosition)
{
    // A 1 x 1 target area places the menu at the click point; showing it asynchronously returns at
    // once.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }));
}

// The chosen size travels with the project and becomes the default for new
// editors of every instance.
void LXEditor::chooseSize (float scale)
{
    // Stored on the processor so this instance keeps the scale, rather than following the shared
    // default.
    processor.hasInstanceScale = true;
    processor.instanceScale = scale;
    // The retry count starts afresh before applyScale, for this new size.
    resizeRetries = 0;
    applyScale (scale);
    EditorSettings::setDefaultScale (scale);
}

void LXEditor::saveStartupDefault()
{
    const auto file = LXStripProcessor::getStartupDefaultFile();
    // Creates the folder first, since the write needs it. The default scale below is stored
    // whether or not the write succeeded.
    file.getParentDirectory().createDirectory();
    const auto problem = Presets::writeParameterTree (processor.activeSetting(), file);
    EditorSettings::setDefaultScale (processor.guiScale);
    if (problem.isNotEmpty())
        showMessage ("The startup default was not saved", problem);
}

void LXEditor::clearStartupDefault()
{
    // A false return, the file not being deleted, produces the message.
    if (! LXStripProcessor::getStartupDefaultFile().deleteFile())
        showMessage ("The startup default was not cleared",
                     "Could not delete " + LXStripProcessor::getStartupDefaultFile().getFullPathName() + ".");
}

void LXEditor::loadUserPreset (const juce::File& file)
{
    bool loaded = false;
    // loaded is read after perform returns, so the message relies on perform having already run
    // the lambda.
    processor.editHistory().perform ("Preset " + Presets::displayName (file), [this, &file, &loaded] { loaded = processor.loadParameterFile (file); });
    if (! loaded)
        showMessage ("The preset was not loaded", file.getFullPathName() + " cannot be read or is not a preset file; nothing was changed.");
}

void LXEditor::copySettings()
{
    juce::SystemClipboard::copyTextToClipboard (processor.activeSettingText());
}

void LXEditor::pasteSettings()
{
    if (! processor.pasteSettings (juce::SystemClipboard::getTextFromClipboard()))
        showMessage ("The settings were not pasted", "The clipboard holds no settings of this plug-in; nothing was changed.");
}

void LXEditor::openSavePresetDialog()
{
    // Destroys any dialog still open before building a new one in the same slot.
    savePresetDialog.reset();
    savePresetDialog = std::make_unique<juce::AlertWindow> ("Save Preset", "Preset name:", juce::MessageBoxIconType::NoIcon, this);
    savePresetDialog->addTextEditor ("name", "My Preset", {});
    // Save returns 1 and Cancel 0; savePresetDialogFinished tells them apart by these values.
    savePresetDialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    savePresetDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    showSavePresetDialog();
}

void LXEditor::showSavePresetDialog()
{
    // The final false leaves deletion to savePresetDialog's unique_ptr. The SafePointer drops the
    // result if the editor is gone first.
    savePresetDialog->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis = juce::Component::SafePointer<LXEditor> (this)] (int result) {
                                           if (safeThis != nullptr)
                                               safeThis->savePresetDialogFinished (result);
                                       }),
                                       false);
    // The name is ready to be typed over.
    if (auto* field = savePresetDialog->getTextEditor ("name"))
    {
        field->grabKeyboardFocus();
        field->selectAll();
    }
}

// Save writes the preset and closes the dialog; a name that cannot be a file
// name or a write that fails keeps the dialog open with the reason.
void LXEditor::savePresetDialogFinished (int result)
{
    // Ignores results that arrive while the editor is closing or after the dialog was already
    // destroyed.
    if (closing || savePresetDialog == nullptr)
        return;
    if (result == 1)
    {
        const auto problem = saveUserPreset (savePresetDialog->getTextEditorContents ("name"));
        if (problem.isNotEmpty())
        {
            // Puts the reason under the prompt and shows the same dialog again, so the typed name
            // is kept for correction.
            savePresetDialog->setMessage ("Preset name:\n" + problem);
            showSavePresetDialog();
            return;
        }
    }
    // Reached on Cancel or on a successful save.
    savePresetDialog.reset();
}

juce::String LXEditor::saveUserPreset (const juce::String& typedName)
{
    // checkName returns the usable name and a problem text; an empty problem means the name can be
    // used.
    const auto checked = Presets::checkName (typedName);
    if (checked.problem.isNotEmpty())
        return checked.problem;
    // Writes into the preset folder as the checked name plus the preset extension. An empty string
    // means the write succeeded.
    return Presets::writeParameterTree (processor.activeSetting(), Presets::getPresetFolder().getChildFile (checked.name + Presets::fileExtension));
}

void LXEditor::showMessage (const juce::String& title, const juce::String& text)
{
    // Asynchronous, so callers continue at once; the box is tied to this editor.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK", this);
}
