/*
 * Prepares a hosted plug-in's buses for a render, then streams a WAV source through it block by
 * block into a writer. configure must run first: it fixes the bus layout and calls prepareToPlay,
 * and process ends by calling releaseResources. The main signal fills the first channels of one
 * shared buffer. A side-chain key, when the plug-in has room for it, is averaged down into the
 * channel right after them.
 */
#include "AudioRender.h"

#include "RenderProgress.h"

bool AudioRender::configure (HostedPlugin& plugin, int channels, bool withSidechain, double sampleRate, int blockSize, juce::String& error)
{
    auto& instance = plugin.instance();
    // Any channel count other than 1 is treated as stereo.
    const auto main = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    // Only the plug-in's bus count decides whether a side-chain bus is added; with a single input
    // bus, withSidechain changes only the error text.
    if (instance.getBusCount (true) > 1)
        layout.inputBuses.add (withSidechain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (main);
    if (! instance.setBusesLayout (layout))
    {
        error = "the plug-in refused a " + main.getDescription() + (withSidechain ? " layout with a side-chain" : " layout");
        return false;
    }
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
    return true;
}

namespace
{
// The key's samples for one block in one channel of the plug-in's buffer: a
// stereo key is summed to mono.
void mixKeyInto (const juce::AudioBuffer<float>& keyBlock, juce::AudioBuffer<float>& block, int channel, int n)
{
    block.clear (channel, 0, n);
    // A stereo key gives a share of 0.5, so each sample is (L + R) / 2; a mono key is copied at
    // gain 1.
    const float share = 1.0f / static_cast<float> (keyBlock.getNumChannels());
    for (int c = 0; c < keyBlock.getNumChannels(); ++c)
        block.addFrom (channel, 0, keyBlock, c, 0, n, share);
}
} // namespace

bool AudioRender::process (HostedPlugin& plugin, WavSource& input, WavSource* key, juce::AudioFormatWriter& output, int blockSize,
                           juce::String& error)
{
    auto& instance = plugin.instance();
    const int mainChannels = input.numChannels();
    // processBlock works in place, so the buffer needs the larger channel count. Stereo main plus
    // a mono side-chain gives 3 inputs against 2 outputs, so 3 channels.
    const int bufferChannels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    // The key is fed only when the buffer has a channel past the main ones; otherwise it is never
    // read.
    const bool keyHasChannel = key != nullptr && bufferChannels > mainChannels;

    // Every buffer is sized once, for a whole block.
    juce::AudioBuffer<float> inputBlock (mainChannels, blockSize);
    juce::AudioBuffer<float> keyBlock (key != nullptr ? key->numChannels() : 0, blockSize);
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;
    const juce::int64 total = input.length();
    RenderProgress progress (total);
    bool written = true;
    juce::int64 start = 0;

    for (; start < total && written; start += blockSize)
    {
        // With 1000 samples and blocks of 256, this gives 256, 256 and 256, then a last block of
        // 232.
        const int n = static_cast<int> (std::min<juce::int64> (blockSize, total - start));
        input.read (inputBlock, start, n);
        // With avoidReallocating set, the buffer shrinks for the short last block without
        // reallocating, and the plug-in sees exactly n samples.
        block.setSize (bufferChannels, n, false, false, true);
        // Clearing zeroes the channels that the input does not fill, such as output-only channels
        // or a side-chain with no key.
        block.clear();
        for (int c = 0; c < mainChannels; ++c)
            block.copyFrom (c, 0, inputBlock, c, 0, n);
        if (keyHasChannel)
        {
            key->read (keyBlock, start, n);
            mixKeyInto (keyBlock, block, mainChannels, n);
        }

        instance.processBlock (block, midi);

        // Only the main channels are written, so the side-chain channel never reaches the output.
        written = output.writeFromFloatArrays (block.getArrayOfReadPointers(), mainChannels, n);
        progress.update (start + n);
    }
    instance.releaseResources();
    // After the last block, start overshoots: 1000 samples in blocks of 256 leave it at 1024, so
    // progress is capped at 1000.
    progress.finish (std::min (start, total));
    if (! written)
        error = "writing the output failed (is the disk full?)";
    return written;
}
