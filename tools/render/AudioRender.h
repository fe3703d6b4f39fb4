#pragma once

#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Runs audio through a hosted plug-in block by block, with an optional
// side-chain key, and reports progress as a bar on stderr.
struct AudioRender
{
    // Sets the main buses to the input's channel count and the side-chain bus
    // to mono or off, then prepares the plug-in. On failure sets `error`.
    static bool configure (HostedPlugin& plugin, int channels, bool withSidechain, double sampleRate, int blockSize, juce::String& error);

    // Processes `audio` in place; `key` (mono) may be null.
    static void process (HostedPlugin& plugin, juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>* key, int blockSize);
};
