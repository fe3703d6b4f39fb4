#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Where the product keeps the user's files: presets, the startup default, the
// editor settings and the optional layout file.
namespace UserFolders
{
// The per-user folder for application settings. On Linux that is
// $XDG_CONFIG_HOME when it names an absolute path, otherwise ~/.config (or
// what ~/.config/user-dirs.dirs says); elsewhere the application-data folder.
juce::File configFolder();

// The product's own folder in it, "KIV Audio". Not created here.
juce::File productFolder();

// A settings file that earlier versions kept elsewhere: `current` is where it
// belongs, `former` where it was (the same file on systems where it never
// moved).
struct MovedFile
{
    juce::File current, former;

    // The file to read: the current one once it exists, the former one until then.
    juce::File toRead() const;
    // Whether the former file is still to be moved, that is, read until
    // the current file is first written.
    bool formerStillInUse() const;
};

// A properties file of the product. On Linux JUCE places these in a visible
// folder of the home folder ("~/KIV Audio"); they belong in the product's
// folder above, and were there from the start on other systems.
MovedFile propertiesFile (const juce::PropertiesFile::Options& options);
} // namespace UserFolders
