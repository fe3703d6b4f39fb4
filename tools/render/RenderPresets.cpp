/*
 * Applies and lists presets for the render tool using the editor's preset code. apply tries a
 * factory preset by exact name first. Failing that, it takes the argument as a path if it looks
 * like one, and otherwise as the display name of a preset in the user's folder. A factory preset
 * is set parameter by parameter, while a user preset file is parsed by CheckedXml, turned back
 * into binary and handed to restorePluginState. describe and the not-found message list the same
 * names, factory presets first.
 */
#include "RenderPresets.h"

#include "core/CheckedXml.h"
#include "core/ParameterIds.h"
#include "editor/Presets.h"

namespace
{
juce::StringArray userPresetNames()
{
    juce::StringArray names;
    for (const auto& file : Presets::listUserPresets (Presets::presetFolderPath()))
        names.add (Presets::displayName (file));
    return names;
}

juce::StringArray allPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : Presets::factoryPresets())
        names.add (preset.name);
    names.addArray (userPresetNames());
    return names;
}

// Every parameter the host can set back to its default, then the preset's
// values in their own units, as the editor applies a factory preset.
bool applyFactoryPreset (HostedPlugin& plugin, const Presets::FactoryPreset& preset, juce::String& error)
{
    // Resetting first makes the result independent of whatever the state file set. Only
    // automatable parameters are reset, so meters are left alone.
    for (const auto* id : ParameterIds::inHostOrder)
        if (auto* parameter = plugin.findParameter (id); parameter != nullptr && parameter->isAutomatable())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    // Each value goes through setParameter as text, the same path --set uses. The first failure
    // stops the loop, and the values set before it stay applied.
    for (const auto& [id, value] : preset.settings)
        if (! plugin.setParameter (id, juce::String (value), error))
            return false;
    return true;
}

bool namesAFile (const juce::String& nameOrFile)
{
    // A slash, or the preset extension in any case, makes the argument a path. A bare word is
    // looked up as a name.
    return nameOrFile.containsChar ('/') || nameOrFile.endsWithIgnoreCase (Presets::fileExtension);
}

// The preset file named by a path, or the user's preset of that name.
juce::File findUserPreset (const juce::String& nameOrFile)
{
    if (namesAFile (nameOrFile))
        return juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
    // The first file whose display name matches wins. An empty File means none matched.
    for (const auto& file : Presets::listUserPresets (Presets::presetFolderPath()))
        if (Presets::displayName (file) == nameOrFile)
            return file;
    return {};
}
} // namespace

namespace RenderPresets
{
bool apply (HostedPlugin& plugin, const juce::String& nameOrFile, juce::String& error)
{
    if (const auto* preset = Presets::findFactoryPreset (nameOrFile))
        return applyFactoryPreset (plugin, *preset, error);

    const auto file = findUserPreset (nameOrFile);
    // Both a name with no match and a path to a missing file end here. The message depends on
    // which form the argument took.
    if (file == juce::File() || ! file.existsAsFile())
    {
        error = namesAFile (nameOrFile) ? "preset file not found: " + file.getFullPathName()
                                        : "no preset '" + nameOrFile + "'; the presets are: " + allPresetNames().joinIntoString (", ");
        return false;
    }
    // The preset goes to the plug-in's own state reader, which checks its
    // values the way it checks a restored project.
    const auto xml = CheckedXml::parseFile (file);
    if (xml == nullptr)
    {
        error = "not a usable preset file (unreadable, empty, over " + juce::String (CheckedXml::maxBytes / 1024)
                + " KB, nested too deeply or not plain XML): " + file.getFullPathName();
        return false;
    }
    juce::MemoryBlock pluginState;
    // copyXmlToBinary gives the state the binary form that JUCE's getStateInformation produces.
    juce::AudioProcessor::copyXmlToBinary (*xml, pluginState);
    plugin.restorePluginState (pluginState);
    return true;
}

juce::String describe()
{
    juce::String text ("Factory presets:\n");
    for (const auto& preset : Presets::factoryPresets())
        text << "  " << preset.name << "\n";
    const auto userNames = userPresetNames();
    text << "User presets (" << Presets::presetFolderPath().getFullPathName() << "):\n";
    for (const auto& name : userNames)
        text << "  " << name << "\n";
    // The (none) line keeps an empty folder from leaving the heading with nothing under it.
    if (userNames.isEmpty())
        text << "  (none)\n";
    return text;
}
} // namespace RenderPresets
