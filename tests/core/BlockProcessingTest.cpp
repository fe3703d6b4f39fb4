/*
 * Checks LXStripProcessor::processBlock on stereo and mono main buses, with or without a mono
 * sidechain, using a fixture whose prepare sets the bus layout and calls prepareToPlay before any
 * block. Tests cover blocks with no samples or no channels, unity level and the peak and
 * gain-reduction meters at default settings, the noise floor on silence, and output that stays the
 * same however the signal is split into blocks.
 */
#include "core/LXStripProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

class BlockProcessing : public testing::Test
{
protected:
    // Bus 0 is the main input and output. Input bus 1 is a mono sidechain or disabled. A layout
    // the processor rejects is reported as a fatal failure.
    void prepare (const juce::AudioChannelSet& mainLayout, bool withSidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (mainLayout);
        layout.inputBuses.add (withSidechain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::disabled());
        layout.outputBuses.add (mainLayout);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        // setValueNotifyingHost takes a 0 .. 1 value, so the plain value (linkMode 1, say) is
        // converted first.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // A 1 kHz sine at 48 kHz takes 48 samples per cycle, so a 480 sample block holds 10 whole
    // cycles. Because every call starts at phase 0, blocks built one after another join without a
    // jump.
    static juce::AudioBuffer<float> sine (int channels, int samples, float amplitude)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * float (i) / float (sampleRate)));
        return buffer;
    }

    LXStripProcessor processor;
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (BlockProcessing, EmptyBlocksChangeNothing)
{
    prepare (juce::AudioChannelSet::stereo(), false);
    // Non-default meter values, so that an empty block which wrongly updated the meters would
    // show.
    processor.outputPeakDb = 3.0f;
    processor.compGainReductionDb = -4.0f;

    juce::AudioBuffer<float> noSamples (2, 0);
    processor.processBlock (noSamples, midi);
    juce::AudioBuffer<float> noChannels (0, 64);
    processor.processBlock (noChannels, midi);

    EXPECT_EQ (processor.outputPeakDb.load(), 3.0f);
    EXPECT_EQ (processor.compGainReductionDb.load(), -4.0f);
}

TEST_F (BlockProcessing, StereoSignalPassesAtUnityAndSetsThePeak)
{
    prepare (juce::AudioChannelSet::stereo(), false);
    auto buffer = sine (2, blockSize, 0.5f);
    const auto input = buffer;
    for (int block = 0; block < 10; ++block)
    {
        // Processing works in place, so each block gets a fresh copy of the input; only the last
        // of the ten blocks is measured.
        buffer = input;
        processor.processBlock (buffer, midi);
    }
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (buffer.getRMSLevel (c, 0, blockSize), input.getRMSLevel (c, 0, blockSize), 0.06f * input.getRMSLevel (c, 0, blockSize)) << "channel " << c;
    // The peak of a 0.5 sine is 20 log10 0.5, about -6.02 dB, allowed 0.6 dB either way.
    EXPECT_NEAR (processor.outputPeakDb.load(), 20.0f * std::log10 (0.5f), 0.6f);
    EXPECT_EQ (processor.compGainReductionDb.load(), 0.0f);
    EXPECT_EQ (processor.parameters.getParameter ("grComp")->getValue(), 0.0f);
    EXPECT_EQ (processor.parameters.getParameter ("grGate")->getValue(), 0.0f);
}

TEST_F (BlockProcessing, MonoBlocksProcessOnlyTheFirstChannelEvenInStereoMode)
{
    prepare (juce::AudioChannelSet::mono(), false);
    // linkMode 1 is the stereo mode; the mono bus must still limit processing to channel 0.
    set ("linkMode", 1.0f);
    // A host may hand over more channels than the mono bus has.
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    buffer.setSample (1, 10, 0.25f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (1, 10), 0.25f); // the key channel is left as it was
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f); // channel 0 carries the output noise
}

TEST_F (BlockProcessing, SilenceGivesOnlyTheNoiseFloor)
{
    // With the sidechain there are three channels, all cleared before every block.
    prepare (juce::AudioChannelSet::stereo(), true);
    juce::AudioBuffer<float> buffer (3, blockSize);
    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
    // The peak shows a noise floor that is present but between -120 and -100 dB.
    EXPECT_LT (processor.outputPeakDb.load(), -100.0f);
    EXPECT_GT (processor.outputPeakDb.load(), -120.0f);
}

TEST_F (BlockProcessing, BlockSizesFromOneUpGiveTheSameOutput)
{
    // The strips carry all state across blocks, so splitting a signal into
    // blocks of any size must not change the result.
    prepare (juce::AudioChannelSet::stereo(), false);
    const auto input = sine (2, 4096, 0.3f);
    auto whole = input;
    processor.processBlock (whole, midi);

    LXStripProcessor other;
    // A second processor with the default layout takes the pieces 1 + 7 + 64 + 1000 + 3024 = 4096.
    // Each view points into pieces at the running offset, so processing writes into pieces
    // directly.
    other.prepareToPlay (sampleRate, 4096);
    auto pieces = input;
    int start = 0;
    for (int size : { 1, 7, 64, 1000, 3024 })
    {
        juce::AudioBuffer<float> view (pieces.getArrayOfWritePointers(), 2, start, size);
        other.processBlock (view, midi);
        start += size;
    }
    ASSERT_EQ (start, 4096);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (whole.getSample (c, i), pieces.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (BlockProcessing, DefaultChainKeepsTheLevelOfAMinus20dBFSSine)
{
    prepare (juce::AudioChannelSet::stereo(), false);
    // 10^(-20/20) = 0.1. The sine's RMS is 0.1 / sqrt 2, about 0.0707, and the output's RMS must
    // be within 0.5 dB of it after 100 blocks.
    const float amplitude = std::pow (10.0f, -20.0f / 20.0f);
    juce::AudioBuffer<float> buffer;
    for (int block = 0; block < 100; ++block)
    {
        buffer = sine (2, blockSize, amplitude);
        processor.processBlock (buffer, midi);
    }
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (20.0f * std::log10 (buffer.getRMSLevel (c, 0, blockSize) / (amplitude / std::sqrt (2.0f))), 0.0f, 0.5f) << "channel " << c;
}
