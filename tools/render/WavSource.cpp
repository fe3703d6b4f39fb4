/*
 * Opens a WAV file and measures how many sample frames it really holds, so reads past that point
 * give silence instead of whatever the reader would supply. `open` accepts only an existing
 * regular file, wraps its stream in a position-recording stream and hands that stream to JUCE's
 * WAV reader. The constructor then reads one sample and takes the recorded position as the start
 * of the sample data. The file's remaining bytes, divided by the frame size, give the real length.
 */
#include "WavSource.h"

#include <algorithm>
#include <filesystem>

// A file stream that remembers where its last read began. JUCE's WAV reader
// does not tell where the sample data start; its read of the first sample
// does.
class WavSource::PositionRecordingStream : public juce::InputStream
{
public:
    explicit PositionRecordingStream (std::unique_ptr<juce::FileInputStream> file) : source (std::move (file)) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int bytes) override
    {
        // Taken before the read, because the read moves the position past the bytes it returns.
        lastReadPosition = source->getPosition();
        return source->read (destination, bytes);
    }

    juce::int64 lastReadPosition = -1;

private:
    std::unique_ptr<juce::FileInputStream> source;
};

std::unique_ptr<WavSource> WavSource::open (const juce::File& file, const juce::String& role, juce::String& error)
{
    // Only a regular file: opening a FIFO would wait for a writer, and the
    // reader needs to seek.
    std::error_code ec;
    const auto status = std::filesystem::status (file.getFullPathName().toStdString(), ec);
    if (! std::filesystem::exists (status))
    {
        error = role + " file not found: " + file.getFullPathName();
        return nullptr;
    }
    if (! std::filesystem::is_regular_file (status))
    {
        error = role + " is not a regular file: " + file.getFullPathName();
        return nullptr;
    }

    auto fileStream = std::make_unique<juce::FileInputStream> (file);
    if (fileStream->failedToOpen())
    {
        error = "cannot open the " + role + " file: " + file.getFullPathName();
        return nullptr;
    }
    // A raw pointer is kept because the reader takes the stream; the constructor uses it only
    // while that reader is alive.
    auto* stream = new PositionRecordingStream (std::move (fileStream));
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream, true));
    if (reader == nullptr)
    {
        error = role + " file is not a readable WAV file: " + file.getFullPathName();
        return nullptr;
    }
    return std::unique_ptr<WavSource> (new WavSource (std::move (reader), *stream));
}

WavSource::WavSource (std::unique_ptr<juce::AudioFormatReader> r, PositionRecordingStream& stream) : reader (std::move (r))
{
    // For example, two channels at 24 bits give 6 bytes per frame.
    const juce::int64 bytesPerFrame = reader->numChannels * reader->bitsPerSample / 8;
    if (reader->lengthInSamples <= 0 || bytesPerFrame <= 0)
        return;

    juce::AudioBuffer<float> firstSample (numChannels(), 1);
    // Reset so that a read which never reaches the stream leaves -1, and the length stays 0.
    stream.lastReadPosition = -1;
    reader->read (&firstSample, 0, 1, 0, true, true);
    if (stream.lastReadPosition < 0)
        return;
    const juce::int64 dataBytes = stream.getTotalLength() - stream.lastReadPosition;
    // For example, a 1,000,044-byte file with data at byte 44 and 6-byte frames holds 166,666
    // frames. The clamp keeps the length within the header's count.
    samplesHeld = std::clamp<juce::int64> (dataBytes / bytesPerFrame, 0, reader->lengthInSamples);
}

void WavSource::read (juce::AudioBuffer<float>& destination, juce::int64 start, int n)
{
    // For example, with 1000 samples held, start 900 and n 512, 100 samples are read and 412 are
    // cleared.
    const int held = static_cast<int> (std::clamp<juce::int64> (samplesHeld - start, 0, n));
    if (held > 0)
        reader->read (&destination, 0, held, start, true, true);
    for (int c = 0; c < destination.getNumChannels(); ++c)
        destination.clear (c, held, n - held);
}
