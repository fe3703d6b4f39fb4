// The host's bypass switch: a 10 ms crossfade both ways, the dry input bit for
// bit once bypassed, the strip back in step with a render that never stopped,
// and a switch that belongs to the session, not to presets.
#include "core/BypassCrossfade.h"
#include "core/LXStripProcessor.h"
#include "core/ParameterIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fadeSamples = 480; // 10 ms at 48 kHz

// Noise at about -12 dBFS on both channels, the same for every caller.
juce::AudioBuffer<float> noise (int samples)
{
    juce::AudioBuffer<float> audio (2, samples);
    std::mt19937 random (42);
    std::normal_distribution<float> gauss (0.0f, 0.25f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            audio.setSample (c, i, gauss (random));
    return audio;
}

// A prepared stereo processor that renders an input in blocks of a given size,
// with the bypass switched as `bypassAt` says for each block's first sample.
struct Render
{
    explicit Render (int samplesPerBlock) : blockSize (samplesPerBlock) { processor.prepareToPlay (sampleRate, blockSize); }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, const std::function<bool (int)>& bypassAt)
    {
        auto audio = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, audio.getNumSamples() - start);
            processor.getBypassParameter()->setValueNotifyingHost (bypassAt (start) ? 1.0f : 0.0f);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, n);
            processor.processBlock (block, midi);
        }
        return audio;
    }

    LXStripProcessor processor;
    int blockSize;
};

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    for (int c = 0; c < 2; ++c)
        if (std::memcmp (a.getReadPointer (c, from), b.getReadPointer (c, from), sizeof (float) * static_cast<size_t> (to - from)) != 0)
            return false;
    return true;
}
} // namespace

// The gain of the strip's output steps by 1/480 per sample at 48 kHz, turns
// round where it stands when the switch goes back mid-fade, and the two gains
// always add up to one.
TEST (BypassCrossfade, RampsBothWaysAndTurnsWhereItStands)
{
    BypassCrossfade fade;
    fade.prepare (sampleRate, false);
    ASSERT_TRUE (fade.isProcessing());

    std::vector<float> wet (1000, 1.0f), dry (1000, 0.0f);
    float* first[] = { wet.data() };
    float* rest[] = { wet.data() + 100 };
    const float* in[] = { dry.data() };
    fade.setBypassed (true);
    fade.apply (first, in, 1, 100);
    fade.setBypassed (false);
    fade.apply (rest, in, 1, 900);

    for (int i = 0; i < 100; ++i)
        EXPECT_FLOAT_EQ (wet[static_cast<size_t> (i)], float (fadeSamples - 1 - i) / fadeSamples) << i;
    for (int i = 100; i < 200; ++i)
        EXPECT_FLOAT_EQ (wet[static_cast<size_t> (i)], float (fadeSamples - 99 + (i - 100)) / fadeSamples) << i;
    EXPECT_TRUE (fade.isProcessing());
    EXPECT_EQ (wet[999], 1.0f);

    // Equal gains: a signal mixed with itself comes out unchanged.
    std::vector<float> same (fadeSamples, 0.3f);
    const float* sameIn[] = { same.data() };
    float* sameOut[] = { same.data() };
    fade.setBypassed (true);
    fade.apply (sameOut, sameIn, 1, fadeSamples);
    for (const float s : same)
        EXPECT_NEAR (s, 0.3f, 1e-7f);
}

TEST (BypassCrossfade, LastsTenMillisecondsAtEveryRate)
{
    for (const auto& [rate, samples] : { std::pair { 22050.0, 221 }, { 44100.0, 441 }, { 96000.0, 960 }, { 192000.0, 1920 } })
    {
        BypassCrossfade fade;
        fade.prepare (rate, true);
        EXPECT_FALSE (fade.isProcessing()) << rate;
        fade.setBypassed (false);
        std::vector<float> wet (static_cast<size_t> (samples)), dry (static_cast<size_t> (samples));
        float* out[] = { wet.data() };
        const float* in[] = { dry.data() };
        fade.apply (out, in, 1, samples - 1);
        EXPECT_FALSE (fade.isProcessing()) << rate;
        fade.apply (out, in, 1, 1);
        EXPECT_TRUE (fade.isProcessing()) << rate;
    }
}

// Once bypassed the output is the input, bit for bit, and after coming back
// the output is what a render that was never bypassed gives, bit for bit:
// the strip ran on the input all along. Block sizes around the piece the
// processor works in while bypassed.
TEST (Bypass, DryWhileBypassedAndInStepAfter)
{
    const auto input = noise (48000);
    const int bypassOn = 9000, bypassOff = 30000;
    for (const int blockSize : { 1, 64, 255, 256, 1000, 8192 })
    {
        // The switch moves at the first block that starts at or after each time.
        const auto firstBlockFrom = [blockSize] (int t) { return (t + blockSize - 1) / blockSize * blockSize; };
        const int onAt = firstBlockFrom (bypassOn), offAt = firstBlockFrom (bypassOff);

        Render toggled (blockSize), uninterrupted (blockSize);
        const auto out = toggled.run (input, [&] (int start) { return start >= onAt && start < offAt; });
        const auto reference = uninterrupted.run (input, [] (int) { return false; });

        EXPECT_TRUE (sameBits (out, reference, 0, onAt)) << blockSize << ": before the bypass";
        EXPECT_FALSE (sameBits (out, reference, onAt, onAt + fadeSamples)) << blockSize << ": the fade out";
        EXPECT_TRUE (sameBits (out, input, onAt + fadeSamples, offAt)) << blockSize << ": bypassed";
        EXPECT_TRUE (sameBits (out, reference, offAt + fadeSamples, input.getNumSamples())) << blockSize << ": after the fade in";
    }
}

// A bypassed instance that is prepared again starts bypassed, without a fade.
TEST (Bypass, APrepareWhileBypassedStartsDry)
{
    const auto input = noise (4096);
    Render render (512);
    render.processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    render.processor.prepareToPlay (sampleRate, 512);
    const auto out = render.run (input, [] (int) { return true; });
    EXPECT_TRUE (sameBits (out, input, 0, input.getNumSamples()));
}

// The switch is saved with the project and comes back with it; a project from
// before it was saved leaves it, and presets and the startup default never
// touch it.
TEST (Bypass, FollowsTheProjectButNotPresets)
{
    LXStripProcessor processor;
    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (32), "Bypass");

    bypass->setValueNotifyingHost (1.0f);
    juce::MemoryBlock bypassedProject;
    processor.getStateInformation (bypassedProject);
    bypass->setValueNotifyingHost (0.0f);
    processor.setStateInformation (bypassedProject.getData(), static_cast<int> (bypassedProject.getSize()));
    EXPECT_EQ (bypass->getValue(), 1.0f) << "a project restores the switch";

    const auto restoreText = [&processor] (const char* text) {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String (text)), block);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    };
    restoreText ("<PARAMS><PARAM id=\"fader\" value=\"-3\"/></PARAMS>");
    EXPECT_EQ (bypass->getValue(), 1.0f) << "an older project leaves the switch";
    restoreText ("<PARAMS><PARAM id=\"bypass\" value=\"0\"/></PARAMS>");
    EXPECT_EQ (bypass->getValue(), 0.0f);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bypass-presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto preset = folder.getChildFile ("bypassed.lxpreset");
    ASSERT_TRUE (preset.replaceWithText ("<PARAMS><PARAM id=\"fader\" value=\"-3\"/><PARAM id=\"bypass\" value=\"1\"/></PARAMS>"));
    EXPECT_TRUE (processor.loadParameterFile (preset));
    EXPECT_EQ (bypass->getValue(), 0.0f) << "a preset leaves the switch";
    EXPECT_NEAR (processor.parameters.getRawParameterValue (ParameterIds::fader)->load(), -3.0f, 1e-4f) << "the rest of the preset loads";
    folder.deleteRecursively();
}
