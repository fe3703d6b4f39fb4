#pragma once

#include <juce_core/juce_core.h>

// The user manual ships as an HTML file inside each plug-in bundle and beside
// the standalone app; the logo and the menu open it in the default browser.
namespace ManualFile
{
inline constexpr const char* fileName = "manual.html";

// The manual beside the running binary: the binary's folder (LV2 bundle,
// standalone app) or the bundle's Resources folder (VST3). A file that does
// not exist when neither holds it.
juce::File locate();
} // namespace ManualFile
