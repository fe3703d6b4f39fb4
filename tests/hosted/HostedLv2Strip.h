#pragma once

// The built LV2 bundle loaded through JUCE's LV2 hosting, the way an LV2 host
// loads it: parameters travel to and from the plug-in as LV2 messages, and the
// host keeps its own copy of every value. Stereo at 48 kHz, side-chain port
// connected (silence).
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

class HostedLv2Strip
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    HostedLv2Strip()
    {
        format.searchPathsForPlugins (juce::FileSearchPath (juce::File (LX_LV2_BUNDLE).getParentDirectory().getFullPathName()), true, false);
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, LX_LV2_URI);
        if (types.isEmpty())
        {
            ADD_FAILURE() << "the LV2 host does not find " << LX_LV2_URI << " in " << LX_LV2_BUNDLE;
            return;
        }
        juce::String error;
        plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            ADD_FAILURE() << "could not create the LV2 plug-in: " << error;
            return;
        }
        plugin->enableAllBuses();
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    ~HostedLv2Strip()
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    bool isLoaded() const { return plugin != nullptr; }
    juce::AudioPluginInstance& instance() { return *plugin; }

    // The host's parameter for one of the plug-in's IDs ("compOn"), or null.
    // The host names LV2 parameters by their property URIs, which end in the ID.
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const
    {
        for (auto* parameter : plugin->getParameters())
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (withId->getParameterID().endsWith (":" + id))
                    return parameter;
        return nullptr;
    }

    // One block of silence: the host sends its pending values to the plug-in
    // and takes in what the plug-in reports back.
    void playBlock()
    {
        juce::AudioBuffer<float> audio (std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
        audio.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (audio, midi);
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock block;
        plugin->getStateInformation (block);
        return block;
    }

    void restoreState (const juce::MemoryBlock& block)
    {
        plugin->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

private:
    juce::LV2PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
