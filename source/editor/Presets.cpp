/*
 * Factory presets are a static table of parameter IDs and values in each parameter's own unit.
 * Applying one sets every parameter except the bypass back to its default, then converts each
 * listed value to 0..1 and clamps it. User presets are files in a per-user folder. listUserPresets
 * sorts them by displayName, checkName vets a typed name before it becomes a file name, and
 * writeParameterTree saves a ValueTree as XML, returning an error text or an empty string.
 */
#include "Presets.h"

#include "core/UserFolders.h"

namespace
{
// Longest file name most file systems take, in bytes.
constexpr int maxFileNameBytes = 255;

// True for any code point below 0x20 or equal to 0x7f, such as a tab or newline pasted into the
// name.
bool hasControlCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return true;
    return false;
}
} // namespace

namespace Presets
{
const std::vector<FactoryPreset>& factoryPresets()
{
    // A function-local static is built once on first call, and the returned reference stays valid
    // afterwards; an empty settings list leaves every parameter at its default.
    static const std::vector<FactoryPreset> presets {
        { "Init (Flat)", {} },
        { "Vocal", { { "hpfOn", 1.0f }, { "hpfHz", 100.0f }, { "compOn", 1.0f }, { "compThr", -5.0f }, { "compRatio", 3.0f }, { "hiGain", 4.0f }, { "m2Gain", 2.0f } } },
        { "Drums Punch", { { "hpfOn", 1.0f }, { "hpfHz", 63.0f }, { "compOn", 1.0f }, { "compThr", -2.0f }, { "compRatio", 5.0f }, { "m2Freq", 5600.0f }, { "m2Gain", 3.0f } } },
        { "Bass", { { "loFreq", 100.0f }, { "loGain", 3.0f }, { "m1Freq", 580.0f }, { "m1Gain", -2.0f }, { "compOn", 1.0f }, { "compThr", -3.0f }, { "compRatio", 3.0f } } },
        { "Mix Glue", { { "compOn", 1.0f }, { "compThr", -4.0f }, { "compRatio", 2.0f }, { "compRel", 3300.0f } } },
    };
    return presets;
}

const FactoryPreset* findFactoryPreset (const juce::String& name)
{
    // The match ignores case, so "vocal" finds "Vocal"; the first match wins, and nullptr means no
    // preset has that name.
    for (const auto& preset : factoryPresets())
        if (preset.name.equalsIgnoreCase (name))
            return &preset;
    return nullptr;
}

void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPreset& preset)
{
    // The host's bypass switch is not part of a sound.
    for (auto* parameter : parameters.processor.getParameters())
        if (parameter != parameters.processor.getBypassParameter())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    // IDs that name no parameter are skipped; the clamp puts an out-of-range value on the nearest
    // end of the range.
    for (const auto& [id, value] : preset.settings)
        if (auto* parameter = parameters.getParameter (id))
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getNormalisableRange().convertTo0to1 (value)));
}

juce::File presetFolderPath()
{
    return UserFolders::productFolder()
        .getChildFile ("VU Zoduruz")
        .getChildFile ("Presets");
}

juce::File getPresetFolder()
{
    auto folder = presetFolderPath();
    folder.createDirectory();
    return folder;
}

juce::Array<juce::File> listUserPresets (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileExtension);
    // The natural comparison orders "Take 2" before "Take 10".
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return displayName (a).compareNatural (displayName (b)) < 0; });
    return files;
}

juce::String displayName (const juce::File& presetFile)
{
    return presetFile.getFileNameWithoutExtension();
}

CheckedName checkName (const juce::String& typedName)
{
    // The trimmed name comes back in every case, including those with a problem.
    const auto name = typedName.trim();
    if (name.isEmpty())
        return { name, "Type a name for the preset." };
    if (name.containsAnyOf ("/\\"))
        return { name, "A preset name cannot contain / or \\." };
    if (name.startsWithChar ('.'))
        return { name, "A preset name cannot start with a dot." };
    if (hasControlCharacter (name))
        return { name, "A preset name cannot contain control characters." };
    // The byte count includes the 9-byte extension: 246 ASCII characters give 255 and pass, while
    // 247 fail.
    if (static_cast<int> ((name + fileExtension).getNumBytesAsUTF8()) > maxFileNameBytes)
        return { name, "The preset name is too long." };
    return { name, {} };
}

juce::String writeParameterTree (const juce::ValueTree& setting, const juce::File& file)
{
    const auto xml = setting.createXml();
    if (xml == nullptr)
        return "The settings could not be read.";
    // The folder is checked first so the message can name the folder rather than the file.
    if (! file.getParentDirectory().isDirectory())
        return "The folder " + file.getParentDirectory().getFullPathName() + " cannot be created.";
    // Written to a temporary file beside it and then moved into place.
    if (! xml->writeTo (file))
        return "Could not write " + file.getFullPathName() + ".";
    return {};
}
} // namespace Presets
