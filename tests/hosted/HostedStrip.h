#pragma once

// The built VST3 bundle loaded and prepared the way a DAW does it, in stereo
// at 48 kHz in blocks of 256 samples unless told, with helpers to play a sine
// through it and to read its parameters.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class HostedStrip
{
public:
    static constexpr double sampleRate = 48000.0;
    const int blockSize;

    explicit HostedStrip (int blockSizeToUse = 256) : blockSize (blockSizeToUse)
    {
        juce::String error;
        plugin = HostedPlugin::load (juce::File (LX_VST3_BUNDLE), sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            ADD_FAILURE() << error;
            return;
        }
        auto& instance = plugin->instance();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        if (instance.getBusCount (true) > 1)
            layout.inputBuses.add (juce::AudioChannelSet::disabled());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (instance.setBusesLayout (layout));
        instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
    }

    ~HostedStrip()
    {
        if (plugin != nullptr)
            plugin->instance().releaseResources();
    }

    bool isLoaded() const { return plugin != nullptr; }
    HostedPlugin& hosted() { return *plugin; }
    juce::AudioPluginInstance& instance() { return plugin->instance(); }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock block;
        instance().getStateInformation (block);
        return block;
    }

    void restoreState (const juce::MemoryBlock& block)
    {
        instance().setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    // JUCE's VST3 host keeps the plug-in's component state as base64 text in
    // an XML block: the component state of a host block, and a host block with
    // another component state.
    static juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostBlock)
    {
        juce::MemoryBlock state;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), static_cast<int> (hostBlock.getSize())))
            if (auto* component = xml->getChildByName ("IComponent"))
                state.fromBase64Encoding (component->getAllSubText());
        return state;
    }

    static juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostBlock, const juce::MemoryBlock& componentState)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), static_cast<int> (hostBlock.getSize()));
        auto* component = xml->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // One block of a 1 kHz sine at the given peak on both channels, processed in
    // place; returns the block.
    const juce::AudioBuffer<float>& playSine (float peak)
    {
        const int channels = std::max (instance().getTotalNumInputChannels(), instance().getTotalNumOutputChannels());
        audio.setSize (channels, blockSize, false, false, true);
        audio.clear();
        for (int i = 0; i < blockSize; ++i)
        {
            const auto phase = 2.0 * juce::MathConstants<double>::pi * 1000.0 * static_cast<double> (samplesPlayed + i) / sampleRate;
            const auto sample = peak * static_cast<float> (std::sin (phase));
            audio.setSample (0, i, sample);
            audio.setSample (1, i, sample);
        }
        samplesPlayed += blockSize;
        juce::MidiBuffer midi;
        instance().processBlock (audio, midi);
        return audio;
    }

    // True when every sample of the last block is a finite number.
    static bool isFinite (const juce::AudioBuffer<float>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (c, i)))
                    return false;
        return true;
    }

    static float peakOf (const juce::AudioBuffer<float>& block)
    {
        float peak = 0.0f;
        for (int c = 0; c < 2; ++c)
            peak = std::max (peak, block.getMagnitude (c, 0, block.getNumSamples()));
        return peak;
    }

private:
    std::unique_ptr<HostedPlugin> plugin;
    juce::AudioBuffer<float> audio;
    juce::int64 samplesPlayed = 0;
};
