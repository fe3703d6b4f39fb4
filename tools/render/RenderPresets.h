#pragma once

#include "HostedPlugin.h"

// The presets the render tool can start from: the plug-in's factory presets
// and the user's preset files, the same ones the editor's menu offers.
namespace RenderPresets
{
// Applies a factory preset by name, or a user preset by name (in the user's
// preset folder) or by file. On failure sets `error`, naming the presets there are.
bool apply (HostedPlugin& plugin, const juce::String& nameOrFile, juce::String& error);

// The text of --list-presets.
juce::String describe();
} // namespace RenderPresets
