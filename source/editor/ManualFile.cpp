#include "ManualFile.h"

namespace ManualFile
{
juce::File locate()
{
    // For a plug-in this is the shared library that holds this code. The
    // installed Standalone app finds it in PREFIX/share/doc beside PREFIX/bin.
    const auto binaryFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    for (const auto& candidate : { binaryFolder.getChildFile (fileName), binaryFolder.getSiblingFile ("Resources").getChildFile (fileName),
                                   binaryFolder.getSiblingFile ("share").getChildFile ("doc").getChildFile (installedDocFolder).getChildFile (fileName) })
        if (candidate.existsAsFile())
            return candidate;
    return binaryFolder.getChildFile (fileName);
}
} // namespace ManualFile
