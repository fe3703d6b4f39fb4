#include "LXStripProcessor.h"

#include "CheckedXml.h"
#include "ParameterIds.h"
#include "UsableParameterState.h"
#include "UserFolders.h"

#include <cmath>

namespace
{
const juce::Identifier guiScaleProperty { "guiScale" };
const juce::Identifier guiScaleUserSetProperty { "guiScaleUserSet" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
constexpr float minGuiScale = 1.0f;
constexpr float maxGuiScale = 2.0f;

float clampGuiScale (float scale) noexcept
{
    if (! std::isfinite (scale) || scale < minGuiScale)
        return minGuiScale;
    return std::min (scale, maxGuiScale);
}

// A parameter tree holds only elements and attributes; text between tags can
// only come from damage, and JUCE's tree conversion does not expect it.
void removeTextElements (juce::XmlElement& xml)
{
    xml.deleteAllTextElements();
    for (auto* child : xml.getChildIterator())
        removeTextElements (*child);
}

// The parameter tree a state block or file holds; invalid when it holds none.
juce::ValueTree treeFromXml (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr)
        return {};
    removeTextElements (*xml);
    return juce::ValueTree::fromXml (*xml);
}

// The host's bypass switch belongs to the session, not to a sound: a preset or
// the startup default leaves it where it is (always), and so does a project
// saved before the plug-in kept it (when the tree has no value for it).
enum class BypassInTree { keepCurrent, keepCurrentIfMissing };

void holdBypass (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters, BypassInTree rule)
{
    auto entry = tree.getChildWithProperty (idProperty, ParameterIds::bypass);
    if (entry.isValid() && entry.hasProperty (valueProperty) && rule == BypassInTree::keepCurrentIfMissing)
        return;
    if (! entry.isValid())
    {
        entry = juce::ValueTree ("PARAM");
        entry.setProperty (idProperty, ParameterIds::bypass, nullptr);
        tree.appendChild (entry, nullptr);
    }
    entry.setProperty (valueProperty, parameters.getRawParameterValue (ParameterIds::bypass)->load(), nullptr);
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
    auto tree = treeFromXml (sizeInBytes > 0 ? CheckedXml::parseStateBlock (data, static_cast<std::size_t> (sizeInBytes)) : nullptr);
    if (! tree.isValid())
        return;
    makeParameterValuesUsable (tree, parameters);
    holdBypass (tree, parameters, BypassInTree::keepCurrentIfMissing);
    instanceScale = clampGuiScale (static_cast<float> (tree.getProperty (guiScaleProperty, 1.0)));
    hasInstanceScale = static_cast<bool> (tree.getProperty (guiScaleUserSetProperty, false));
    parameters.replaceState (tree);
    announceParameterValues();
}

// Tells the host the value of every parameter, changed or not. The restore
// itself reports only the values it changes, but a host may hold others than
// the processor: an in-between value it gave a switch, or defaults where the
// user's startup default applies. The LV2 wrapper keeps no values of its own;
// it sends each reported value to the host with the next block, so without
// this a host could go on showing values from before the restore. The VST3
// wrapper ignores these reports while it restores and sends every value itself.
void LXStripProcessor::announceParameterValues()
{
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

juce::File LXStripProcessor::getStartupDefaultFile()
{
    return UserFolders::productFolder().getChildFile ("VU Zoduruz").getChildFile ("startup-default.xml");
}

// A new instance starts from the user's saved default, when there is one.
void LXStripProcessor::loadStartupDefault()
{
    const auto file = getStartupDefaultFile();
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        loadParameterFile (file);
}

bool LXStripProcessor::loadParameterFile (const juce::File& file)
{
    auto tree = treeFromXml (CheckedXml::parseFile (file));
    if (! tree.isValid())
        return false;
    makeParameterValuesUsable (tree, parameters);
    holdBypass (tree, parameters, BypassInTree::keepCurrent);
    parameters.replaceState (tree);
    return true;
}
