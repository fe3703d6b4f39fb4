/*
 * Drives the whole processor with 1 kHz sines in fixed blocks and measures what the dynamics do to
 * the output and to the meters. CompressedPair sets parameters in their own units, chooses a mono
 * or stereo layout with the side-chain disabled, and only then calls prepareToPlay. Its run method
 * feeds the same block again and again and returns only the last processed block, once the
 * dynamics have settled. Levels are compared as RMS in dB, either against an uncompressed
 * processor's output or against the RMS of a plain sine. The gate test builds its own processor
 * and reads the gate's reported reduction after a second of signal.
 */
#include "core/LXStripProcessor.h"
#include "dsp/strip/GainReductionMeter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
// At 48 kHz, 480 samples are 10 ms, and a 1 kHz cycle lasts 48 samples. Each block therefore
// starts at phase zero, and its RMS is exactly that of a steady sine.
constexpr int blockSize = 480; // ten whole cycles of 1 kHz

// These are amplitude conversions: -6.0206 dB is a gain of 0.5, and a gain of 1 is 0 dB.
float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
float gainToDb (float gain) { return 20.0f * std::log10 (gain); }

// A processor with the compressor on and a 1 kHz sine per channel.
struct CompressedPair
{
    // The tests use linkMode 0 for Dual and 1 for Stereo. Threshold -10 and ratio 4 are set here,
    // and the tests set anything else themselves.
    CompressedPair (float linkMode, int channels)
    {
        set ("compOn", 1.0f);
        set ("compThr", -10.0f);
        set ("compRatio", 4.0f);
        set ("linkMode", linkMode);
        // Input bus 0 is the main bus and bus 1 is the side-chain, left disabled. The output
        // matches the main input, as the bus layout test requires.
        juce::AudioProcessor::BusesLayout layout;
        const auto main = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        layout.inputBuses.add (main);
        layout.inputBuses.add (juce::AudioChannelSet::disabled());
        layout.outputBuses.add (main);
        processor.setBusesLayout (layout);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the value in the parameter's units is
        // converted through its range first.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Runs `seconds` of sines at the given peak levels and returns the last block.
    juce::AudioBuffer<float> run (float seconds, std::initializer_list<float> levelsDb)
    {
        // The buffer gets one channel per level given, and channel c receives the c-th level.
        const int channels = static_cast<int> (levelsDb.size());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        // This gives 100 blocks per second of signal. A fractional block count is truncated.
        const int blocks = static_cast<int> (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            int c = 0;
            for (float level : levelsDb)
            {
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, dbToGain (level) * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * float (i) / float (sampleRate)));
                ++c;
            }
            processor.processBlock (buffer, midi);
        }
        // Each block overwrites the buffer, so only the last processed block is returned.
        return buffer;
    }

    LXStripProcessor processor;
};

float rmsDb (const juce::AudioBuffer<float>& b, int channel) { return gainToDb (b.getRMSLevel (channel, 0, b.getNumSamples())); }
// A sine's RMS is its peak divided by √2, which is -3.0103 dB below its peak.
constexpr float sineRmsDb = -3.0103f;
} // namespace

TEST (DynamicsThroughProcessor, StereoModeGivesBothChannelsTheDeeperGain)
{
    // Auto-gain is turned off on all three processors so makeup cannot hide the reduction. The
    // reference differs from the others only in having the compressor off.
    CompressedPair dual (0.0f, 2), stereo (1.0f, 2), uncompressed (0.0f, 2);
    for (auto* pair : { &dual, &stereo, &uncompressed })
        pair->set ("compAuto", 0.0f);
    uncompressed.set ("compOn", 0.0f);
    const auto dualOut = dual.run (1.0f, { 0.0f, -40.0f });
    const auto stereoOut = stereo.run (1.0f, { 0.0f, -40.0f });
    // Levels are compared with the uncompressed processor's, so that the
    // colour of the analog stages cancels out.
    const auto reference = uncompressed.run (1.0f, { 0.0f, -40.0f });

    // The left channel, peaking at 0 dB, must lose more than 3 dB against the reference. This is
    // the amount the Stereo mode must then copy onto the quiet right channel.
    const float leftReduction = rmsDb (dualOut, 0) - rmsDb (reference, 0);
    ASSERT_LT (leftReduction, -3.0f);
    EXPECT_NEAR (rmsDb (dualOut, 1) - rmsDb (reference, 1), 0.0f, 0.1f) << "Dual leaves the quiet channel alone";
    EXPECT_NEAR (rmsDb (stereoOut, 1) - rmsDb (reference, 1), leftReduction, 1.0f) << "Stereo applies the left channel's gain";
    // Linking does not change the loud channel, because in Stereo it still gets its own deeper
    // reduction.
    EXPECT_NEAR (rmsDb (stereoOut, 0), rmsDb (dualOut, 0), 0.1f);
}

TEST (DynamicsThroughProcessor, MonoInstanceBehavesAsDual)
{
    // A mono instance has no second channel to link with.
    CompressedPair dual (0.0f, 1), stereo (1.0f, 1);
    const auto a = dual.run (0.5f, { 0.0f });
    const auto b = stereo.run (0.5f, { 0.0f });
    // Dual and Stereo must then give identical samples, compared exactly.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
    // The reduction is still reported with linkMode at Stereo, so the meter value does not depend
    // on having a partner channel.
    EXPECT_LT (stereo.processor.compGainReductionDb.load(), -3.0f);
}

TEST (DynamicsThroughProcessor, AutomaticMakeupRestoresTheLevelAndMetersFollow)
{
    CompressedPair pair (0.0f, 2);
    // Two seconds (200 blocks) lets the automatic makeup, left at its default, settle on the
    // steady reduction.
    const auto out = pair.run (2.0f, { 0.0f, 0.0f });
    const float reductionDb = pair.processor.compGainReductionDb.load();
    ASSERT_LT (reductionDb, -3.0f);
    // The makeup follows the steady reduction, so the level comes back.
    EXPECT_NEAR (rmsDb (out, 0), sineRmsDb, 0.3f);

    const float meter = pair.processor.parameters.getParameter ("grComp")->getValue();
    // The meter reads 1 minus the reduction as a linear gain. For example, -6.02 dB gives a gain
    // of 0.5, which reads as 0.5, as checked on the next line.
    EXPECT_NEAR (meter, 1.0f - dbToGain (reductionDb), 1e-6f);
    EXPECT_NEAR (gainReductionMeterValue (-6.0206f), 0.5f, 1e-5f);
    // The gate is off by default, so its meter sits at 0.
    EXPECT_EQ (pair.processor.parameters.getParameter ("grGate")->getValue(), 0.0f);

    pair.set ("gateMode", 2.0f); // gate on a loud signal: open, no reduction
    pair.run (0.2f, { 0.0f, 0.0f });
    EXPECT_NEAR (pair.processor.gateGainReductionDb.load(), 0.0f, 0.05f);
}

TEST (DynamicsThroughProcessor, SilentKeyClosesTheGateUnlessInverted)
{
    for (bool inverted : { false, true })
    {
        LXStripProcessor processor;
        // This does the same as CompressedPair::set, converting from the parameter's units to a
        // normalised value.
        auto set = [&] (const char* id, float v) { auto* p = processor.parameters.getParameter (id); p->setValueNotifyingHost (p->convertTo0to1 (v)); };
        set ("gateMode", 2.0f);
        set ("gateKey", 1.0f);
        // A 30 ms release lets the gate settle well within the 100 blocks (one second) that
        // follow.
        set ("gateRel", 30.0f);
        set ("gateInv", inverted ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, blockSize); // side-chain bus disabled: the key is silence
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < 100; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.5f * std::sin (0.1f * float (i)));
            processor.processBlock (buffer, midi);
        }
        // With a silent key, the gate closes and reduces by its range, whose default of 40 dB
        // shows as -40. Inverted, the same silence leaves the signal untouched at 0 dB.
        if (inverted)
            EXPECT_NEAR (processor.gateGainReductionDb.load(), 0.0f, 0.1f);
        else
            EXPECT_NEAR (processor.gateGainReductionDb.load(), -40.0f, 0.1f);
    }
}
