#pragma once

#include "core/UserFolders.h"

#include <juce_data_structures/juce_data_structures.h>

// The per-user editor settings file, shared by every instance of the plug-in:
// it remembers the window scale that a new editor opens with when its
// instance has no scale of its own.
namespace EditorSettings
{
// The process-wide settings file ("Argent Channel.settings" in the product's
// folder of the user's settings, see UserFolders), created on first use.
juce::PropertiesFile& editorSettings();

// Where that file lives, and where earlier versions kept it.
UserFolders::MovedFile settingsPlace();

// The settings kept in the given file. A file that is missing or damaged
// (too large, too deeply nested, not plain XML) reads as empty; a damaged one
// is renamed with ".damaged" appended, so that the next save writes afresh.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file);

// The settings of the current file, or, until it exists, those of the former
// file: a write then goes to the current file, and setDefaultScale removes
// the former one after its first successful write there.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const UserFolders::MovedFile& place);

// The stored default scale limited to 100-200 %; 1 when it is absent or not
// a number.
float defaultScale();

// Stores a new default scale (limited to 100-200 %) and writes the file at once.
void setDefaultScale (float scale);
// The same for settings opened from `place`: the first write there removes
// the former file once the current one is written.
void setDefaultScale (juce::PropertiesFile& settings, const UserFolders::MovedFile& place, float scale);
} // namespace EditorSettings
