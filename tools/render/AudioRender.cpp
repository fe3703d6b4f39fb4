#include "AudioRender.h"

#include <iostream>

namespace
{
void showProgress (juce::int64 done, juce::int64 total)
{
    constexpr int barWidth = 40;
    const int filled = total > 0 ? static_cast<int> (barWidth * done / total) : barWidth;
    std::cerr << "\rrendering [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (barWidth - filled), ' ')
              << "] " << (total > 0 ? 100 * done / total : 100) << "%" << std::flush;
}
} // namespace

bool AudioRender::configure (HostedPlugin& plugin, int channels, bool withSidechain, double sampleRate, int blockSize, juce::String& error)
{
    auto& instance = plugin.instance();
    const auto main = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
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

void AudioRender::process (HostedPlugin& plugin, juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>* key, int blockSize)
{
    auto& instance = plugin.instance();
    const int mainChannels = audio.getNumChannels();
    const int bufferChannels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;
    const int total = audio.getNumSamples();

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        block.setSize (bufferChannels, n, false, false, true);
        block.clear();
        for (int c = 0; c < mainChannels; ++c)
            block.copyFrom (c, 0, audio, c, start, n);
        if (key != nullptr && bufferChannels > mainChannels)
            block.copyFrom (mainChannels, 0, *key, 0, start, n);

        instance.processBlock (block, midi);

        for (int c = 0; c < mainChannels; ++c)
            audio.copyFrom (c, start, block, c, 0, n);
        if ((start / blockSize) % 64 == 0)
            showProgress (start, total);
    }
    showProgress (total, total);
    std::cerr << "\n";
    instance.releaseResources();
}
