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

// The stored default scale limited to 100-200 %; 1 when it is absent or not
// a number.
float defaultScale();

// Stores a new default scale (limited to 100-200 %) and writes the file at once.
void setDefaultScale (float scale);
} // namespace EditorSettings
