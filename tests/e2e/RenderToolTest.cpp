// The render tool run as a user runs it: a real process that hosts the built
// VST3 bundle through JUCE's VST3 hosting.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct RunResult
{
    int exitCode;
    juce::String output;
};

RunResult runTool (const juce::StringArray& args)
{
    juce::StringArray command { LX_RENDER_TOOL };
    command.addArray (args);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { static_cast<int> (process.getExitCode()), output };
}

class RenderTool : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // A sine of the given peak on every channel.
    juce::File writeWav (const juce::String& name, int channels, double rate, float amplitude, float seconds = 1.0f)
    {
        const auto f = file (name);
        f.deleteFile();
        juce::AudioBuffer<float> audio (channels, static_cast<int> (seconds * rate));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate)));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (f.createOutputStream().release(), rate, static_cast<unsigned int> (channels), 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return f;
    }

    static juce::AudioBuffer<float> readWav (const juce::File& f, double& rate, int& bits)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
        juce::AudioBuffer<float> audio;
        if (reader == nullptr)
            return audio;
        rate = reader->sampleRate;
        bits = static_cast<int> (reader->bitsPerSample);
        audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lx-render", "");
};
} // namespace

TEST_F (RenderTool, ListsIdentityAndTheParametersInOrder)
{
    const auto result = runTool ({ "--list" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 49) << result.output;
    EXPECT_EQ (lines[0], "KIV Audio Argent Channel 1.2.1 by KIV Audio");
    EXPECT_TRUE (lines[1].startsWith ("inGain ")) << lines[1];
    EXPECT_TRUE (lines[1].contains ("\"Mic Gain\"  20.00 .. 70.00, default 20.00")) << lines[1];
    EXPECT_TRUE (lines[10].contains ("\"Gate Mode\"  Off/Expander/Gate, default Off")) << lines[10];
    EXPECT_TRUE (lines[46].startsWith ("linkMode ")) << lines[46];
    EXPECT_TRUE (lines[48].startsWith ("grGate ")) << lines[48];
    EXPECT_TRUE (lines[48].contains ("output-only meter")) << lines[48];
}

TEST_F (RenderTool, RendersStereoAndMonoWithAndWithoutSidechain)
{
    struct Case
    {
        const char* name;
        int channels;
        double rate;
        bool sidechain;
    };
    const Case cases[] = {
        { "stereo 48 kHz", 2, 48000.0, false },
        { "stereo 44.1 kHz with side-chain", 2, 44100.0, true },
        { "mono 96 kHz", 1, 96000.0, false },
        { "mono 48 kHz with side-chain", 1, 48000.0, true },
    };
    for (const auto& c : cases)
    {
        const auto input = writeWav ("in.wav", c.channels, c.rate, 0.1f);
        juce::StringArray args { "--force", "--set", "gateMode=Gate", "--set", "gateKey=1", "--set", "gateRel=30" };
        if (c.sidechain)
            args.addArray ({ "--sidechain", writeWav ("key.wav", 1, c.rate, 0.5f).getFullPathName() });
        args.addArray ({ input.getFullPathName(), file ("out.wav").getFullPathName() });
        const auto result = runTool (args);
        ASSERT_EQ (result.exitCode, 0) << c.name << ": " << result.output;

        double rate = 0.0;
        int bits = 0;
        const auto out = readWav (file ("out.wav"), rate, bits);
        EXPECT_EQ (rate, c.rate) << c.name;
        EXPECT_EQ (bits, 32) << c.name;
        ASSERT_EQ (out.getNumChannels(), c.channels) << c.name;
        EXPECT_EQ (out.getNumSamples(), static_cast<int> (c.rate)) << c.name;
        // The gate listens to the key: a loud key opens it, silence closes it by 40 dB.
        const float tailRms = out.getRMSLevel (0, out.getNumSamples() / 2, out.getNumSamples() / 2);
        const float expectedRms = c.sidechain ? 0.1f / std::sqrt (2.0f) : 0.001f / std::sqrt (2.0f);
        EXPECT_NEAR (20.0f * std::log10 (tailRms / expectedRms), 0.0f, 1.5f) << c.name;
    }
}

TEST_F (RenderTool, StateFilesRoundTrip)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.2f);
    const auto first = runTool ({ "--set", "fader=-10", "--set", "linkMode=Stereo", "--save-state", file ("a.state").getFullPathName(),
                                  input.getFullPathName(), file ("a.wav").getFullPathName() });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    const auto second = runTool ({ "--state", file ("a.state").getFullPathName(), "--save-state", file ("b.state").getFullPathName(),
                                   input.getFullPathName(), file ("b.wav").getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    const auto third = runTool ({ input.getFullPathName(), file ("c.wav").getFullPathName() });
    ASSERT_EQ (third.exitCode, 0) << third.output;

    juce::MemoryBlock a, b;
    ASSERT_TRUE (file ("a.state").loadFileAsData (a));
    ASSERT_TRUE (file ("b.state").loadFileAsData (b));
    EXPECT_GT (a.getSize(), 100u);
    EXPECT_EQ (a, b);
    EXPECT_TRUE (file ("a.wav").hasIdenticalContentTo (file ("b.wav"))) << "the restored state renders the same";
    EXPECT_FALSE (file ("a.wav").hasIdenticalContentTo (file ("c.wav"))) << "the defaults render differently";
}

TEST_F (RenderTool, BadInputGetsOneLineAndNonZeroExit)
{
    const auto stereo = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1f).getFullPathName();
    const auto threeChannels = writeWav ("three.wav", 3, 48000.0, 0.1f, 0.1f).getFullPathName();
    const auto notWav = file ("text.wav");
    notWav.replaceWithText ("not audio");
    const auto existing = file ("existing.wav");
    existing.replaceWithText ("keep me");
    const auto out = file ("out.wav").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* expected;
        int exitCode;
    };
    const Case cases[] = {
        { "missing input", { file ("nope.wav").getFullPathName(), out }, "input file not found", 1 },
        { "unreadable input", { notWav.getFullPathName(), out }, "not a readable WAV file", 1 },
        { "unknown parameter", { "--set", "compThreshold=3", stereo, out }, "valid IDs: inGain, lineGain", 1 },
        { "value above the range", { "--set", "compThr=25", stereo, out }, "outside the range -10 .. 20", 1 },
        { "not a number", { "--set", "fader=loud", stereo, out }, "is not a number", 1 },
        { "unknown choice", { "--set", "linkMode=Wide", stereo, out }, "is not one of Dual/Stereo", 1 },
        { "meter parameter", { "--set", "grComp=0.5", stereo, out }, "output-only", 1 },
        { "three channels", { threeChannels, out }, "channel-count mismatch", 1 },
        { "stereo side-chain at another rate", { "--sidechain", writeWav ("k.wav", 1, 44100.0, 0.1f, 0.1f).getFullPathName(), stereo, out }, "sample rate", 1 },
        { "existing output", { stereo, existing.getFullPathName() }, "use --force", 1 },
        { "missing state file", { "--state", file ("none.state").getFullPathName(), stereo, out }, "state file not found", 1 },
        { "missing plug-in", { "--plugin", file ("none.vst3").getFullPathName(), stereo, out }, "plug-in bundle not found", 1 },
        { "no output file", { stereo }, "expected an input and an output file", 2 },
        { "unknown option", { "--loud", stereo, out }, "unknown option", 2 },
        { "bad block size", { "--block", "0", stereo, out }, "--block takes", 2 },
    };
    for (const auto& c : cases)
    {
        const auto result = runTool (c.args);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.name << ": " << result.output;
        EXPECT_TRUE (result.output.contains (c.expected)) << c.name << ": " << result.output;
        EXPECT_TRUE (result.output.startsWith ("argent-render: ")) << c.name << ": " << result.output;
        EXPECT_FALSE (file ("out.wav").exists()) << c.name << " left an output file";
    }
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    // No temporary files are left behind next to the output either.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 5);
}
