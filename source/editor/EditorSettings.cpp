#include "EditorSettings.h"

#include "EditorScale.h"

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
juce::PropertiesFile& editorSettings()
{
    static juce::PropertiesFile settings (settingsOptions());
    return settings;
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
