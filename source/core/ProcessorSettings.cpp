// The processor's two settings A and B, the edit history's view of the
// settings, and the active setting as text for copy and paste.
#include "LXStripProcessor.h"

#include "CheckedXml.h"

juce::ValueTree LXStripProcessor::activeSetting()
{
    auto tree = parameters.copyState();
    tree.removeChild (tree.getChildWithProperty ("id", ParameterIds::bypass), nullptr);
    return tree;
}

bool LXStripProcessor::isSettingBActive() const
{
    const juce::ScopedLock lock (otherSettingLock);
    return settingBActive;
}

void LXStripProcessor::switchSetting()
{
    history.perform (isSettingBActive() ? "Switch to A" : "Switch to B", [this] {
        const auto current = activeSetting();
        juce::ValueTree target;
        {
            const juce::ScopedLock lock (otherSettingLock);
            target = otherSetting;
        }
        // Without a setting of its own the other one is a copy of this one.
        if (target.isValid())
            applySetting (target);
        const juce::ScopedLock lock (otherSettingLock);
        otherSetting = current;
        settingBActive = ! settingBActive;
    });
}

void LXStripProcessor::copyActiveSettingToOther()
{
    history.perform (isSettingBActive() ? "Copy B to A" : "Copy A to B", [this] {
        auto current = activeSetting();
        const juce::ScopedLock lock (otherSettingLock);
        otherSetting = current;
    });
}

juce::String LXStripProcessor::activeSettingText()
{
    const auto xml = activeSetting().createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

bool LXStripProcessor::pasteSettings (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto tree = settingTreeFrom (CheckedXml::parseText (utf8));
    if (! tree.isValid())
        return false;
    history.perform ("Paste Settings", [this, &tree] { applySetting (tree); });
    return true;
}

EditHistory::Snapshot LXStripProcessor::captureSettings()
{
    EditHistory::Snapshot snapshot { activeSetting(), {}, false };
    const juce::ScopedLock lock (otherSettingLock);
    snapshot.inactive = otherSetting.createCopy();
    snapshot.bIsActive = settingBActive;
    return snapshot;
}

// Puts back only what the step changed: a value the host has set since, or
// a project loaded since, stays as it is.
void LXStripProcessor::restoreSettings (const EditHistory::Snapshot& to, const EditHistory::Snapshot& from)
{
    auto tree = activeSetting();
    for (const auto& entry : to.active)
    {
        const auto id = entry.getProperty ("id");
        const auto value = entry.getProperty ("value");
        if (from.active.getChildWithProperty ("id", id).getProperty ("value") != value)
            tree.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
    }
    applySetting (tree);
    if (to.hasSameABAs (from))
        return;
    const juce::ScopedLock lock (otherSettingLock);
    otherSetting = to.inactive.createCopy();
    settingBActive = to.bIsActive;
}
