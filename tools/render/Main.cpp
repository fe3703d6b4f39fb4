// argent-render: command-line batch rendering through the channel-strip plug-in.
#include "AudioRender.h"
#include "HostedPlugin.h"
#include "RenderOptions.h"

#include <iostream>

namespace
{
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr double hostingSampleRate = 48000.0;

int fail (const juce::String& message, int code = exitFailure)
{
    std::cerr << "argent-render: " << message << std::endl;
    return code;
}

// Reads a WAV file completely; on failure sets `error`.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file, const juce::String& role, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = role + " file not found: " + file.getFullPathName();
        return nullptr;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        error = role + " file is not a readable WAV file: " + file.getFullPathName();
    return reader;
}

bool readAll (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer)
{
    buffer.setSize (static_cast<int> (reader.numChannels), static_cast<int> (reader.lengthInSamples));
    return reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
}

// The side-chain key as one channel as long as the input: a stereo key is
// summed to mono, a shorter key is followed by silence.
std::optional<juce::AudioBuffer<float>> loadKey (const juce::File& file, double sampleRate, int length, juce::String& error)
{
    auto reader = openWav (file, "side-chain", error);
    if (reader == nullptr)
        return std::nullopt;
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "channel-count mismatch: the side-chain file has " + juce::String (reader->numChannels) + " channels; it must be mono or stereo";
        return std::nullopt;
    }
    if (reader->sampleRate != sampleRate)
    {
        error = "the side-chain file's sample rate (" + juce::String (reader->sampleRate) + " Hz) differs from the input's (" + juce::String (sampleRate) + " Hz)";
        return std::nullopt;
    }
    juce::AudioBuffer<float> raw;
    if (! readAll (*reader, raw))
    {
        error = "could not read the side-chain file: " + file.getFullPathName();
        return std::nullopt;
    }
    juce::AudioBuffer<float> key (1, length);
    key.clear();
    const int n = std::min (length, raw.getNumSamples());
    for (int c = 0; c < raw.getNumChannels(); ++c)
        key.addFrom (0, 0, raw, c, 0, n, 1.0f / static_cast<float> (raw.getNumChannels()));
    return key;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // Written to a temporary file first, so that a failed render never leaves a
    // partial file under the final name.
    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            stream != nullptr ? wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0) : nullptr);
        if (writer == nullptr)
        {
            error = "cannot write the output file: " + file.getFullPathName();
            return false;
        }
        stream.release(); // now owned by the writer
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) || ! writer->flush())
        {
            error = "writing the output file failed: " + file.getFullPathName();
            return false;
        }
    }
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot move the rendered file into place: " + file.getFullPathName();
        return false;
    }
    return true;
}

int run (const RenderOptions& options)
{
    juce::String error;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (! options.listParameters)
    {
        if (options.outputFile.exists() && ! options.force)
            return fail ("output file exists (use --force to replace it): " + options.outputFile.getFullPathName());
        if (options.outputFile.isDirectory())
            return fail ("output is a folder: " + options.outputFile.getFullPathName());
        if (options.stateFile != juce::File() && ! options.stateFile.existsAsFile())
            return fail ("state file not found: " + options.stateFile.getFullPathName());
        reader = openWav (options.inputFile, "input", error);
        if (reader == nullptr)
            return fail (error);
        if (reader->numChannels < 1 || reader->numChannels > 2)
            return fail ("channel-count mismatch: the input has " + juce::String (reader->numChannels) + " channels; the plug-in takes mono or stereo");
    }

    const double sampleRate = reader != nullptr ? reader->sampleRate : hostingSampleRate;
    auto plugin = HostedPlugin::load (options.pluginBundle, sampleRate, options.blockSize, error);
    if (plugin == nullptr)
        return fail (error);

    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.stateFile.loadFileAsData (state))
            return fail ("cannot read the state file: " + options.stateFile.getFullPathName());
        plugin->instance().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    for (const auto& [id, valueText] : options.parameterValues)
        if (! plugin->setParameter (id, valueText, error))
            return fail (error);

    if (options.listParameters)
    {
        std::cout << plugin->describeParameters();
        return 0;
    }

    juce::AudioBuffer<float> audio;
    if (! readAll (*reader, audio))
        return fail ("could not read the input file: " + options.inputFile.getFullPathName());
    std::optional<juce::AudioBuffer<float>> key;
    if (options.sidechainFile != juce::File())
    {
        key = loadKey (options.sidechainFile, sampleRate, audio.getNumSamples(), error);
        if (! key)
            return fail (error);
    }

    if (! AudioRender::configure (*plugin, audio.getNumChannels(), key.has_value(), sampleRate, options.blockSize, error))
        return fail (error);
    AudioRender::process (*plugin, audio, key ? &*key : nullptr, options.blockSize);

    if (! writeWav (options.outputFile, audio, sampleRate, error))
        return fail (error);
    if (options.saveStateFile != juce::File())
    {
        juce::MemoryBlock state;
        plugin->instance().getStateInformation (state);
        if (! options.saveStateFile.replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write the state file: " + options.saveStateFile.getFullPathName());
    }
    std::cerr << "wrote " << options.outputFile.getFullPathName() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << renderUsage() << std::endl;
        return 0;
    }
    juce::String error;
    const auto options = parseRenderOptions (args, error);
    if (! options)
    {
        std::cerr << "argent-render: " << error << "\n" << renderUsage() << std::endl;
        return exitUsage;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (*options);
}
