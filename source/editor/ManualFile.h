#pragma once

#include <juce_core/juce_core.h>

// The user manual ships as an HTML file inside each plug-in bundle and beside
// the standalone app; the logo and the menu open it in the default browser.
namespace ManualFile
{
inline constexpr const char* fileName = "manual.html";
// The folder of PREFIX/share/doc that an install puts it in.
inline constexpr const char* installedDocFolder = "argent-channel";

// The manual beside the running binary: the binary's folder (LV2 bundle,
// standalone app in the build tree), the bundle's Resources folder (VST3) or
// the installed documentation (installed standalone app). A file that does
// not exist when none holds it.
juce::File locate();
} // namespace ManualFile
