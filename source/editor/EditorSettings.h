#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user editor settings file, shared by every instance of the plug-in:
// it remembers the window scale that a new editor opens with when its
// instance has no scale of its own.
namespace EditorSettings
{
// The process-wide settings file ("Argent Channel.settings" in the user's
// "KIV Audio" folder), created on first use.
juce::PropertiesFile& editorSettings();

// The settings kept in the given file. A file that is missing or damaged
// (too large, too deeply nested, not plain XML) reads as empty; a damaged one
// is renamed with ".damaged" appended, so that the next save writes afresh.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file);

// The stored default scale limited to 100-200 %; 1 when it is absent or not
// a number.
float defaultScale();

// Stores a new default scale (limited to 100-200 %) and writes the file at once.
void setDefaultScale (float scale);
} // namespace EditorSettings
