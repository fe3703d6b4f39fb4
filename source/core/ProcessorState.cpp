#include "LXStripProcessor.h"

#include "UsableParameterState.h"

#include <cmath>

namespace
{
const juce::Identifier guiScaleProperty { "guiScale" };
const juce::Identifier guiScaleUserSetProperty { "guiScaleUserSet" };
constexpr float minGuiScale = 1.0f;
constexpr float maxGuiScale = 2.0f;

float clampGuiScale (float scale) noexcept
{
    if (! std::isfinite (scale) || scale < minGuiScale)
        return minGuiScale;
    return std::min (scale, maxGuiScale);
}
} // namespace

void LXStripProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = parameters.copyState();
    tree.setProperty (guiScaleProperty, static_cast<double> (guiScale.load()), nullptr);
    tree.setProperty (guiScaleUserSetProperty, hasInstanceScale.load(), nullptr);
    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void LXStripProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;
    auto tree = juce::ValueTree::fromXml (*xml);
    makeParameterValuesUsable (tree, parameters);
    instanceScale = clampGuiScale (static_cast<float> (tree.getProperty (guiScaleProperty, 1.0)));
    hasInstanceScale = static_cast<bool> (tree.getProperty (guiScaleUserSetProperty, false));
    parameters.replaceState (tree);
}

juce::File LXStripProcessor::getStartupDefaultFile()
{
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return base.getChildFile ("KIV Audio").getChildFile ("VU Zoduruz").getChildFile ("startup-default.xml");
}

// A new instance starts from the user's saved default, when there is one.
void LXStripProcessor::loadStartupDefault()
{
    const auto file = getStartupDefaultFile();
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;
    if (const auto xml = juce::parseXML (file))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        makeParameterValuesUsable (tree, parameters);
        parameters.replaceState (tree);
    }
}
