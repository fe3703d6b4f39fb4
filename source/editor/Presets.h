#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// Factory presets compiled into the program and user presets as ".lxpreset"
// files in the per-user preset folder.
namespace Presets
{
struct FactoryPreset
{
    juce::String name;
    // Parameter ID and value in the parameter's own unit, applied in order
    // after every parameter went back to its default.
    std::vector<std::pair<juce::String, float>> settings;
};

const std::vector<FactoryPreset>& factoryPresets();
const FactoryPreset* findFactoryPreset (const juce::String& name);

// Resets every parameter but the bypass to its default, then applies the
// preset's settings.
void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPreset& preset);

inline constexpr const char* fileExtension = ".lxpreset";

// The per-user preset folder; getPresetFolder also creates it if it is missing.
juce::File presetFolderPath();
juce::File getPresetFolder();

// The preset files in a folder (not in its sub-folders), sorted by name.
juce::Array<juce::File> listUserPresets (const juce::File& folder = getPresetFolder());

// The name a preset file shows in the menu: its file name without the extension.
juce::String displayName (const juce::File& presetFile);

// A typed preset name checked as a file name inside the preset folder: the
// name trimmed of blanks, or the reason it cannot be one.
struct CheckedName
{
    juce::String name;
    juce::String problem; // empty when the name can be used
};
CheckedName checkName (const juce::String& typedName);

// Writes a setting's parameter tree (LXStripProcessor::activeSetting, which
// leaves out the host's bypass) as an XML file, a preset or the startup
// default, whole or not at all; returns an error text, empty on success.
juce::String writeParameterTree (const juce::ValueTree& setting, const juce::File& file);
} // namespace Presets
