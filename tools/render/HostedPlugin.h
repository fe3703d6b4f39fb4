#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The channel-strip plug-in loaded from its VST3 bundle through JUCE's VST3
// hosting, with its parameters addressed by the plug-in's own IDs.
class HostedPlugin
{
public:
    // Loads the bundle; on failure returns nothing and sets `error`.
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    juce::AudioPluginInstance& instance() { return *plugin; }
    const juce::AudioPluginInstance& instance() const { return *plugin; }

    // The parameter with the given ID, or null for an unknown ID.
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;

    // Sets a parameter from a value in its own units, or for switches and
    // choices from a choice's name or index. On failure sets `error`.
    bool setParameter (const juce::String& id, const juce::String& valueText, juce::String& error);

    // Hands the plug-in a state block of its own (what its getStateInformation
    // writes) the way JUCE's VST3 host restores a project: as the component
    // state inside the host's block.
    void restorePluginState (const juce::MemoryBlock& pluginState);

    static juce::String knownIds();

    // Switches and choices: parameters set by a choice's name or index.
    static bool isSwitchOrChoice (const juce::AudioProcessorParameter& p);
    // The texts of every step of a switch or choice, in order.
    static juce::StringArray choiceTexts (const juce::AudioProcessorParameter& p);

private:
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> instance);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
