#include "DesignSettings.h"

#include "LayoutValue.h"
#include "core/CheckedXml.h"

namespace razeve
{
DesignSettings& DesignSettings::getInstance()
{
    static DesignSettings instance { layoutFilePlace() };
    return instance;
}

DesignSettings::DesignSettings (juce::File layoutFile) : place { layoutFile, layoutFile } {}

DesignSettings::DesignSettings (UserFolders::MovedFile layoutPlace) : place (std::move (layoutPlace)) {}

UserFolders::MovedFile DesignSettings::layoutFilePlace()
{
    return UserFolders::propertiesFile (layoutFileOptions());
}

juce::PropertiesFile::Options DesignSettings::layoutFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KIVConsoleDesk";
    options.filenameSuffix = "layout";
    options.folderName = "KIV Audio";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    // The layout file belongs to the user: nothing here may write it.
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

void DesignSettings::readLayoutFile()
{
    storedValues.emplace();
    const auto file = place.toRead();
    // A file that is missing, of another kind than a regular file, too large,
    // too deeply nested or not plain XML counts as no file.
    if (! CheckedXml::isUsableFile (file))
        return;
    // One that is unreadable or not a properties file loads as empty.
    juce::PropertiesFile properties (file, layoutFileOptions());
    const auto& all = properties.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
        (*storedValues)[all.getAllKeys()[i]] = all.getAllValues()[i];
}

void DesignSettings::setFactoryBounds (const juce::String& id, juce::Rectangle<int> r)
{
    factoryBounds[id] = r;
}

juce::Rectangle<int> DesignSettings::getBounds (const juce::String& id, juce::Rectangle<int> fallback)
{
    if (! storedValues.has_value())
        readLayoutFile();

    if (const auto entry = storedValues->find (keyFor (id)); entry != storedValues->end())
        if (const auto stored = parseLayoutValue (entry->second))
            if (isUsableLayoutRectangle (*stored))
                return *stored;

    if (const auto factory = factoryBounds.find (id); factory != factoryBounds.end())
        return factory->second;
    return fallback;
}
} // namespace razeve
