/*
 * Works out where the product's per-user files live: the configuration folder, the product folder
 * inside it, and, for properties files, a pair of paths. On Linux and BSD the pair holds the JUCE
 * default path and the same file name in the product folder; elsewhere both paths are the same.
 */
#include "UserFolders.h"

namespace UserFolders
{
juce::File configFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // XDG's own rules ignore the variable when it holds a relative path.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath (fromEnvironment))
        return juce::File (fromEnvironment);
#endif
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File productFolder()
{
    return configFolder().getChildFile ("KIV Audio");
}

juce::File MovedFile::toRead() const
{
    return formerStillInUse() ? former : current;
}

bool MovedFile::formerStillInUse() const
{
    // The former file is read only while the two paths differ, nothing exists at the current path,
    // and a file exists at the former one.
    return former != current && ! current.exists() && former.existsAsFile();
}

MovedFile propertiesFile (const juce::PropertiesFile::Options& options)
{
    const auto former = options.getDefaultFile();
#if JUCE_LINUX || JUCE_BSD
    // Only the file name is kept; the folder becomes the product folder.
    return { productFolder().getChildFile (former.getFileName()), former };
#else
    return { former, former };
#endif
}
} // namespace UserFolders
