#include "EditorSettings.h"

#include "EditorScale.h"
#include "core/CheckedXml.h"
#include "core/UserFolders.h"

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

std::unique_ptr<juce::PropertiesFile> openSettingsFile (const UserFolders::MovedFile& place)
{
    auto settings = openSettingsFile (place.current);
    if (place.formerStillInUse() && settings->getFile() == place.current)
        if (const auto former = openSettingsFile (place.former); former->getFile() == place.former)
        {
            // Read as if from the current file: nothing is written until a value changes.
            settings->addAllPropertiesFrom (*former);
            settings->setNeedsToBeSaved (false);
        }
    return settings;
}

UserFolders::MovedFile settingsPlace()
{
    return UserFolders::propertiesFile (settingsOptions());
}

juce::PropertiesFile& editorSettings()
{
    static const auto settings = openSettingsFile (settingsPlace());
    return *settings;
}

float defaultScale()
{
    return EditorScale::clamp (editorSettings().getDoubleValue (defaultScaleKey.toString(), 1.0));
}

void setDefaultScale (juce::PropertiesFile& settings, const UserFolders::MovedFile& place, float scale)
{
    settings.setValue (defaultScaleKey.toString(), static_cast<double> (EditorScale::clamp (scale)));
    // The first write in the current place completes a move from the former one.
    const bool moving = place.formerStillInUse() && settings.getFile() == place.current;
    if (moving)
        settings.setNeedsToBeSaved (true);
    if (settings.saveIfNeeded() && moving)
        place.former.deleteFile();
}

void setDefaultScale (float scale)
{
    setDefaultScale (editorSettings(), settingsPlace(), scale);
}
} // namespace EditorSettings
