#pragma once

#include "core/UserFolders.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>

namespace razeve
{
// Where every positioned control of the editor goes: the rectangle stored for
// its layout id in the user's layout file, else the factory rectangle the
// editor registered, else the caller's fallback. The layout file is only ever
// read (once, on the first look-up), never created or written. Message thread only.
class DesignSettings
{
public:
    // The process-wide store, reading the user's "KIVConsoleDesk.layout".
    static DesignSettings& getInstance();

    // A store reading the given layout file (a properties file in XML).
    explicit DesignSettings (juce::File layoutFile);
    // One reading the current file of `place`, or its former one while only that exists.
    explicit DesignSettings (UserFolders::MovedFile layoutPlace);

    // Options naming the user's layout file ("KIV Audio"/"KIVConsoleDesk.layout").
    static juce::PropertiesFile::Options layoutFileOptions();
    // Where the user's layout file lives, and where earlier versions read it.
    static UserFolders::MovedFile layoutFilePlace();

    // Reads the layout file again at the next look-up (for a file that changed
    // while the host runs).
    void reloadLayoutFile() { storedValues.reset(); }

    void setFactoryBounds (const juce::String& id, juce::Rectangle<int> r);
    juce::Rectangle<int> getBounds (const juce::String& id, juce::Rectangle<int> fallback);

    // The key under which the layout file stores the rectangle of a layout id.
    static juce::String keyFor (const juce::String& id) { return "layout_" + id; }

private:
    void readLayoutFile();

    UserFolders::MovedFile place;
    // Plain strings, not JUCE containers: the process-wide store outlives JUCE's
    // leak counters at shutdown.
    std::optional<std::map<juce::String, juce::String>> storedValues; // empty until the file is read
    std::map<juce::String, juce::Rectangle<int>> factoryBounds;

    JUCE_DECLARE_NON_COPYABLE (DesignSettings)
};
} // namespace razeve
