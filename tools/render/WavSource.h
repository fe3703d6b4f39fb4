#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A WAV file read block by block. Its length is what the file really holds:
// a file cut short (an interrupted copy or recording) promises more samples
// in its header than it has, and the reader would fill the rest with silence.
class WavSource
{
public:
    // Opens a regular WAV file; on failure returns nothing and sets `error`.
    // `role` names the file in messages ("input", "side-chain").
    static std::unique_ptr<WavSource> open (const juce::File& file, const juce::String& role, juce::String& error);

    int numChannels() const noexcept { return static_cast<int> (reader->numChannels); }
    double sampleRate() const noexcept { return reader->sampleRate; }
    juce::int64 length() const noexcept { return samplesHeld; }
    juce::int64 headerLength() const noexcept { return reader->lengthInSamples; }
    bool isTruncated() const noexcept { return samplesHeld < headerLength(); }

    // Reads n samples from `start` into the first n samples of `destination`,
    // which has numChannels() channels; samples past the end read as silence.
    void read (juce::AudioBuffer<float>& destination, juce::int64 start, int n);

private:
    class PositionRecordingStream;

    WavSource (std::unique_ptr<juce::AudioFormatReader> reader, PositionRecordingStream& stream);

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 samplesHeld = 0;
};
