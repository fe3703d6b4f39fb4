// The user manual travels inside both plug-in bundles, where the editor looks
// for it beside its own binary, and covers what a user meets.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
TEST (Manual, ShipsInBothBundlesWhereTheEditorLooks)
{
    // The editor looks beside its binary, then in ../Resources (the VST3 layout).
    const juce::File vst3Binary = juce::File (LX_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux");
    const juce::File manuals[] = {
        vst3Binary.getSiblingFile ("Resources").getChildFile ("manual.html"),
        juce::File (LX_LV2_BUNDLE).getChildFile ("manual.html"),
    };
    for (const auto& manual : manuals)
    {
        ASSERT_TRUE (manual.existsAsFile()) << manual.getFullPathName();
        const auto text = manual.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<!DOCTYPE html>")) << manual.getFullPathName();
        // Every section and control caption of the panel, the menu's items and the render tool.
        for (const auto* words : { "Input", "Filters", "Equaliser", "Dynamics", "Output", "MIC", "LINE", "HPF", "LPF", "HMF",
                                   "LMF", "THR", "RAT", "REL", "GAIN", "RGE", "HYST", "TRIM", "Fader", "DUAL / STEREO", "S/C",
                                   "PREQ", "Save Preset...", "Startup Default", "Size", "200 %", "Manual...", "argent-render" })
            EXPECT_TRUE (text.contains (words)) << words << " in " << manual.getFullPathName();
    }
}
} // namespace
