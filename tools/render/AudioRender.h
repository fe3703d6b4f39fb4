#pragma once

#include "HostedPlugin.h"
#include "WavSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Streams audio through a hosted plug-in block by block: each block is read
// from the input (and the side-chain key), processed and written, so memory
// stays the same whatever the files' length.
struct AudioRender
{
    // Sets the main buses to the input's channel count and the side-chain bus
    // to mono or off, then prepares the plug-in. On failure sets `error`.
    static bool configure (HostedPlugin& plugin, int channels, bool withSidechain, double sampleRate, int blockSize, juce::String& error);

    // Renders all of `input` into `output`, with `key` (may be null; mono or
    // stereo, summed; silence past its end) on the side-chain. On a write
    // failure sets `error`.
    static bool process (HostedPlugin& plugin, WavSource& input, WavSource* key, juce::AudioFormatWriter& output, int blockSize,
                         juce::String& error);
};
