/*
 * Runs the render tool as a separate process inside a fresh temporary folder, and gives tests
 * helpers to name files there, write sine WAVs and read rendered WAVs back. SetUp creates the
 * working folder and a separate captures folder. run spawns the tool with stdout and stderr sent
 * to two files in captures, waits for it, and returns the exit status and both texts. TearDown
 * removes both folders. The capture files are truncated on every run, so each run's output must be
 * taken from the RunResult it returned.
 */
#pragma once

// The render tool run as a user runs it: a real process that hosts the built
// VST3 bundle through JUCE's VST3 hosting, in a private temporary folder.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Passed to posix_spawn, so the tool inherits the test's environment.
extern char** environ;

struct RunResult
{
    int exitCode = -1;
    juce::String out, err;
    // trimEnd drops the final newline, so it does not become an extra empty line in the line
    // counts the tests compare.
    juce::StringArray errLines() const { return juce::StringArray::fromLines (err.trimEnd()); }
};

class RenderTool : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body if either folder cannot be made.
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (captures.createDirectory());
    }
    // std::filesystem removes what JUCE's listing skips, such as sockets.
    void TearDown() override
    {
        // Errors are ignored so that cleanup never fails a test; remove_all also takes sockets and
        // FIFOs.
        std::error_code ignored;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
        std::filesystem::remove_all (captures.getFullPathName().toStdString(), ignored);
    }

    // Names may include subfolders, such as "sub/in.wav" or "stems/mono.wav", and always resolve
    // inside folder.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::String path (const juce::String& name) const { return file (name).getFullPathName(); }

    // Runs `program` (the tool unless given) with stdout and stderr captured apart.
    RunResult run (const juce::StringArray& args, const juce::String& program = LX_RENDER_TOOL) const
    {
        const auto outFile = captures.getChildFile ("stdout").getFullPathName().toStdString();
        const auto errFile = captures.getChildFile ("stderr").getFullPathName().toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // In the child, descriptors 1 and 2 are opened onto the capture files, created if needed
        // and truncated each run.
        posix_spawn_file_actions_addopen (&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // argv[0] is the program path. argv points into strings, which must stay alive until
        // posix_spawn returns.
        std::vector<std::string> strings { program.toStdString() };
        for (const auto& a : args)
            strings.push_back (a.toStdString());
        std::vector<char*> argv;
        for (auto& s : strings)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        RunResult result;
        pid_t pid = 0;
        if (posix_spawn (&pid, strings[0].c_str(), &actions, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            waitpid (pid, &status, 0);
            // Death by a signal is reported as 128 plus the signal number, so a crash never reads
            // as 0, 1 or 2. If the spawn itself fails, exitCode stays -1.
            result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }
        posix_spawn_file_actions_destroy (&actions);
        result.out = juce::File (outFile).loadFileAsString();
        result.err = juce::File (errFile).loadFileAsString();
        return result;
    }

    // A 1 kHz sine of the given peak on every channel.
    juce::File writeWav (const juce::String& name, int channels, double rate, float amplitude, double seconds = 1.0) const
    {
        const auto f = file (name);
        f.deleteFile();
        // The length is seconds × rate, truncated: 0.1 s at 48 kHz gives 4800 frames, and 0 s
        // gives a file with a header and no samples.
        juce::AudioBuffer<float> audio (channels, static_cast<int> (seconds * rate));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate)));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (f.createOutputStream().release(), rate, static_cast<unsigned int> (channels), 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return f;
    }

    static juce::AudioBuffer<float> readWav (const juce::File& f, double* rate = nullptr, int* bits = nullptr)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
        juce::AudioBuffer<float> audio;
        // An unreadable file gives an empty buffer, and rate and bits are left unset.
        if (reader == nullptr)
            return audio;
        if (rate != nullptr)
            *rate = reader->sampleRate;
        if (bits != nullptr)
            *bits = static_cast<int> (reader->bitsPerSample);
        audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // getNonexistentChildFile picks an unused name, so each test gets a fresh, empty folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lx-render", "");
    juce::File captures = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lx-render-captures", "");
};
