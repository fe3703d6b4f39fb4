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
// The A/B setting not in the parameters, a parameter tree inside the state,
// and which of the two the parameters hold. A reader that knows neither
// ignores both, and a state without them is on A with B a copy of A.
const juce::Identifier otherSettingType { "OTHER_SETTING" };
const juce::Identifier activeSettingProperty { "activeSetting" };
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
    {
        const juce::ScopedLock lock (otherSettingLock);
        tree.setProperty (activeSettingProperty, settingBActive ? "B" : "A", nullptr);
        if (otherSetting.isValid())
        {
            juce::ValueTree saved (otherSettingType);
            saved.copyPropertiesAndChildrenFrom (otherSetting, nullptr);
            tree.appendChild (saved, nullptr);
        }
    }
    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void LXStripProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto tree = treeFromXml (sizeInBytes > 0 ? CheckedXml::parseStateBlock (data, static_cast<std::size_t> (sizeInBytes)) : nullptr);
    if (! tree.isValid())
        return;
    juce::ValueTree other;
    if (const auto saved = tree.getChildWithName (otherSettingType); saved.isValid())
    {
        tree.removeChild (saved, nullptr);
        other = juce::ValueTree (parameters.state.getType());
        other.copyPropertiesAndChildrenFrom (saved, nullptr);
        makeParameterValuesUsable (other, parameters);
        other.removeChild (other.getChildWithProperty (idProperty, ParameterIds::bypass), nullptr);
    }
    makeParameterValuesUsable (tree, parameters);
    holdBypass (tree, parameters, BypassInTree::keepCurrentIfMissing);
    {
        const juce::ScopedLock lock (otherSettingLock);
        otherSetting = other;
        settingBActive = tree.getProperty (activeSettingProperty).toString() == "B";
    }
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
    const auto tree = settingTreeFrom (CheckedXml::parseFile (file));
    if (! tree.isValid())
        return false;
    applySetting (tree);
    return true;
}

juce::ValueTree LXStripProcessor::settingTreeFrom (std::unique_ptr<juce::XmlElement> xml)
{
    auto tree = treeFromXml (std::move (xml));
    const auto holdsAParameter = [this, &tree] {
        for (const auto& child : tree)
            if (auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString()); parameter != nullptr && parameter != bypassParam)
                return true;
        return false;
    };
    if (! tree.isValid() || ! holdsAParameter())
        return {};
    // Files from before may name their root otherwise; the parameters' tree
    // keeps its own name.
    juce::ValueTree setting (parameters.state.getType());
    setting.copyPropertiesAndChildrenFrom (tree, nullptr);
    makeParameterValuesUsable (setting, parameters);
    return setting;
}

void LXStripProcessor::applySetting (const juce::ValueTree& setting)
{
    auto tree = setting.createCopy();
    holdBypass (tree, parameters, BypassInTree::keepCurrent);
    parameters.replaceState (tree);
}
