#pragma once

// Drives an in-process processor the way a host does: bus layouts, prepare,
// blocks of any size, automation of every host parameter. Deterministic for a
// given seed.
#include "core/LXStripProcessor.h"
#include "core/ParameterIds.h"

#include <cmath>
#include <random>

class ProcessorDriver
{
public:
    explicit ProcessorDriver (uint32_t seed) : random (seed) {}

    // Main bus mono or stereo, side-chain bus on or off.
    bool setLayout (int mainChannels, bool withSidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        const auto main = mainChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        layout.inputBuses.add (main);
        layout.inputBuses.add (withSidechain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::disabled());
        layout.outputBuses.add (main);
        return processor.setBusesLayout (layout);
    }

    void prepare (double sampleRate, int maxBlock)
    {
        rate = sampleRate;
        buffer.setSize (processor.getTotalNumInputChannels(), maxBlock);
        processor.prepareToPlay (sampleRate, maxBlock);
    }

    // Every parameter the host may automate (the meters are outputs), the
    // bypass too, to a random value; switches and choices flip as the value
    // crosses their steps.
    void automateEverything()
    {
        for (const char* id : ParameterIds::inHostOrder)
        {
            if (juce::String (id) == ParameterIds::grComp || juce::String (id) == ParameterIds::grGate)
                continue;
            processor.parameters.getParameter (id)->setValueNotifyingHost (unit (random));
        }
        processor.getBypassParameter()->setValueNotifyingHost (unit (random));
    }

    // One block of the given size in the prepared buffer: a sine on the main
    // channels, noise on the key; returns the largest output magnitude, or
    // infinity when any output sample is not finite.
    float processBlock (int samples)
    {
        const int channels = processor.getTotalNumInputChannels();
        const int mainChannels = processor.getMainBusNumInputChannels();
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                block.setSample (c, i, c < mainChannels ? 0.3f * std::sin (phase + 0.05f * float (i)) : 0.2f * (unit (random) - 0.5f));
        phase = std::fmod (phase + 0.05f * float (samples), 6.2831853f);
        processor.processBlock (block, midi);

        float peak = 0.0f;
        for (int c = 0; c < mainChannels; ++c)
            for (int i = 0; i < samples; ++i)
            {
                const float y = block.getSample (c, i);
                peak = std::isfinite (y) ? std::max (peak, std::abs (y)) : INFINITY;
            }
        return peak;
    }

    LXStripProcessor processor;
    std::mt19937 random;
    std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
    double rate = 48000.0;

private:
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    float phase = 0.0f;
};
