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

    // The parameter with the given ID, or null for an unknown ID.
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;

    // Sets a parameter from a value in its own units, or for switches and
    // choices from a choice's name or index. On failure sets `error`.
    bool setParameter (const juce::String& id, const juce::String& valueText, juce::String& error);

    // One line per parameter: ID, name, range or choices, default.
    juce::String describeParameters() const;

    static juce::String knownIds();

private:
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> instance);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
