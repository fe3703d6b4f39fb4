#include "EditorSettings.h"

#include "EditorScale.h"
#include "core/CheckedXml.h"

namespace
{
const juce::Identifier defaultScaleKey { "defaultScale" };

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Argent Channel";
    options.filenameSuffix = ".settings";
    options.folderName = "KIV Audio";
    options.osxLibrarySubFolder = "Application Support/KIV Audio";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

namespace EditorSettings
{
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file)
{
    // A file that cannot be set aside stays as it is, unread, and the settings
    // then last only as long as the process.
    const bool usable = CheckedXml::setAsideIfRefused (file);
    return std::make_unique<juce::PropertiesFile> (usable ? file : juce::File(), settingsOptions());
}

juce::PropertiesFile& editorSettings()
{
    static const auto settings = openSettingsFile (settingsOptions().getDefaultFile());
    return *settings;
}

float defaultScale()
{
    return EditorScale::clamp (editorSettings().getDoubleValue (defaultScaleKey.toString(), 1.0));
}

void setDefaultScale (float scale)
{
    auto& settings = editorSettings();
    settings.setValue (defaultScaleKey.toString(), static_cast<double> (EditorScale::clamp (scale)));
    settings.saveIfNeeded();
}
} // namespace EditorSettings
