/*
 * Carries out the tool's three jobs. renderFiles checks and opens everything before any output
 * exists. It resolves the output and state targets, opens the input and key WAV files, refuses
 * overlapping paths, and loads the plug-in at the input's rate through loadConfiguredPlugin. Then
 * it writes the state and the render to temporary files beside their targets and moves both into
 * place together. Every failure goes through fail, which prints one line on stderr and gives exit
 * status 1; warnings only print.
 */
#include "RenderJob.h"

#include "AudioRender.h"
#include "HostedPlugin.h"
#include "OutputFiles.h"
#include "ParameterListing.h"
#include "RenderPresets.h"
#include "WavSource.h"
#include "core/CheckedXml.h"

#include <iostream>

namespace
{
constexpr int exitFailure = 1;
// --list has no input file to take a rate from, so it loads the plug-in at this one.
constexpr double listingSampleRate = 48000.0;

int fail (const juce::String& message)
{
    std::cerr << toolName << ": " << message << std::endl;
    return exitFailure;
}

void warn (const juce::String& message) { std::cerr << toolName << ": warning: " << message << std::endl; }

// The plug-in with the state, the preset and the --set values applied, in that order.
std::unique_ptr<HostedPlugin> loadConfiguredPlugin (const RenderOptions& options, double sampleRate, juce::String& error)
{
    // A named but missing state file fails here, before the bundle is loaded. An empty File means
    // no --state was given.
    if (options.stateFile != juce::File() && ! options.stateFile.existsAsFile())
    {
        error = "state file not found: " + options.stateFile.getFullPathName();
        return nullptr;
    }
    auto plugin = HostedPlugin::load (options.pluginBundle, sampleRate, options.blockSize, error);
    if (plugin == nullptr)
        return nullptr;
    if (options.stateFile != juce::File())
    {
        // The host's reader takes the file as it is, so it is checked first.
        const auto state = CheckedXml::readSmallFile (options.stateFile);
        if (! state || CheckedXml::parseStateBlock (state->getData(), state->getSize()) == nullptr)
        {
            error = "not a usable state file (unreadable, over " + juce::String (CheckedXml::maxBytes / 1024)
                    + " KB, damaged or not saved with --save-state): " + options.stateFile.getFullPathName();
            return nullptr;
        }
        // The raw bytes that passed the check are handed on, not the parsed XML, so the plug-in
        // reads exactly what was checked.
        plugin->instance().setStateInformation (state->getData(), static_cast<int> (state->getSize()));
    }
    // The order matters: a preset overrides the state, and each --set value then overrides both.
    // The --set values are applied in command-line order, so a repeated ID ends with its last
    // value.
    if (options.presetName.isNotEmpty() && ! RenderPresets::apply (*plugin, options.presetName, error))
        return nullptr;
    for (const auto& [id, valueText] : options.parameterValues)
        if (! plugin->setParameter (id, valueText, error))
            return nullptr;
    return plugin;
}

std::unique_ptr<WavSource> openInput (const RenderOptions& options, juce::String& error)
{
    auto input = WavSource::open (options.inputFile, "input", error);
    if (input == nullptr)
        return nullptr;
    // Only the first problem is reported. error stays empty when the file passes, and the return
    // below relies on that.
    if (input->numChannels() < 1 || input->numChannels() > 2)
        error = "channel-count mismatch: the input has " + juce::String (input->numChannels()) + " channels; the plug-in takes mono or stereo";
    else if (input->length() == 0)
        error = "the input file holds no samples" + juce::String (input->isTruncated() ? " (its header promises " + juce::String (input->headerLength()) + ")" : "")
                + ", so there is nothing to render: " + options.inputFile.getFullPathName();
    return error.isEmpty() ? std::move (input) : nullptr;
}

std::unique_ptr<WavSource> openKey (const RenderOptions& options, double sampleRate, juce::String& error)
{
    auto key = WavSource::open (options.sidechainFile, "side-chain", error);
    if (key == nullptr)
        return nullptr;
    if (key->numChannels() < 1 || key->numChannels() > 2)
        error = "channel-count mismatch: the side-chain file has " + juce::String (key->numChannels()) + " channels; it must be mono or stereo";
    else if (key->sampleRate() != sampleRate)
        error = "the side-chain file's sample rate (" + juce::String (key->sampleRate()) + " Hz) differs from the input's (" + juce::String (sampleRate) + " Hz)";
    return error.isEmpty() ? std::move (key) : nullptr;
}

void warnIfTruncated (const WavSource& source, const juce::String& role)
{
    if (source.isTruncated())
        warn ("the " + role + " file is cut short: its header promises " + juce::String (source.headerLength()) + " samples, it holds "
              + juce::String (source.length()) + "; only those are used");
}

// Mistakes that would render without an error but not as the user meant.
void warnAboutKey (const HostedPlugin& plugin, const WavSource& input, const WavSource* key)
{
    // This runs after the preset and --set values are applied, so it sees the final switch
    // setting. A normalised value of 0.5 or more counts as on, and a plug-in without this ID
    // counts as off.
    const auto* gateKey = plugin.findParameter ("gateKey");
    const bool keyOn = gateKey != nullptr && gateKey->getValue() >= 0.5f;
    if (keyOn && key == nullptr)
        warn ("\"Gate Ext Key\" (gateKey) is on but no --sidechain was given: the dynamics listen to a silent key");
    if (! keyOn && key != nullptr)
        warn ("--sidechain was given but \"Gate Ext Key\" (gateKey) is off: the key is not used");
    // Only a key shorter than the input draws a warning.
    if (key != nullptr && key->length() < input.length())
        warn ("the side-chain (" + juce::String (key->length()) + " samples) is shorter than the input (" + juce::String (input.length())
              + " samples): the key is silent after its end");
}

// Refuses to write over a file that is still to be read, through links or not,
// and to write two results to one file.
bool keepFilesApart (const RenderOptions& options, const juce::File& output, const juce::File* stateOutput, juce::String& error)
{
    // Sets error and returns true at the first read file that is the written one. A juce::File()
    // entry, such as an absent side-chain, is skipped.
    const auto sameAs = [&] (const juce::File& written, const juce::String& writtenRole) {
        const std::pair<juce::File, const char*> readFiles[] = { { options.inputFile, "input" }, { options.sidechainFile, "side-chain" } };
        for (const auto& [read, readRole] : readFiles)
            if (read != juce::File() && OutputFiles::isSameFile (written, read))
            {
                error = "the " + writtenRole + " is the " + readRole + " file (refused even with --force: it is read while the render writes): "
                        + read.getFullPathName();
                return true;
            }
        return false;
    };
    if (sameAs (output, "output"))
        return false;
    if (stateOutput == nullptr)
        return true;
    if (sameAs (*stateOutput, "saved state"))
        return false;
    // The path comparison catches identical names, and isSameFile catches different names that
    // lead to one file.
    if (*stateOutput == output || OutputFiles::isSameFile (*stateOutput, output))
    {
        error = "--save-state names the output file: " + output.getFullPathName();
        return false;
    }
    return true;
}

// The plug-in's state, written to a temporary file beside its target.
bool writeState (HostedPlugin& plugin, juce::TemporaryFile& temporary, juce::String& error)
{
    juce::MemoryBlock state;
    plugin.instance().getStateInformation (state);
    juce::FileOutputStream stream (temporary.getFile());
    // Success needs all three steps: the open, the full write, and a clean status after the flush.
    // A short write or an I/O error that only shows at flush both end in the error below.
    if (stream.openedOk() && stream.write (state.getData(), state.getSize()))
    {
        stream.flush();
        if (stream.getStatus().wasOk())
            return true;
    }
    error = "cannot write the state file: " + temporary.getTargetFile().getFullPathName();
    return false;
}

// Renders into a temporary file beside the output.
bool renderInto (juce::TemporaryFile& temporary, HostedPlugin& plugin, WavSource& input, WavSource* key, int blockSize, juce::String& error)
{
    // The stream stays in the unique_ptr until the writer exists, so it is freed if
    // createWriterFor fails. After release the writer owns it, and rawStream is only borrowed to
    // flush it and read its status.
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! stream->openedOk())
    {
        error = "cannot write the output file: " + temporary.getTargetFile().getFullPathName();
        return false;
    }
    auto* rawStream = stream.get();
    // The output takes the input's rate and channel count, at 32 bits per sample with no metadata.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), input.sampleRate(), static_cast<unsigned int> (input.numChannels()), 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write the output file: " + temporary.getTargetFile().getFullPathName();
        return false;
    }
    stream.release(); // now owned by the writer

    // configure gets the same channel count, key presence, rate and block size that process then
    // uses. If either step fails, the TemporaryFile is deleted when it goes out of scope and the
    // target stays untouched.
    if (! AudioRender::configure (plugin, input.numChannels(), key != nullptr, input.sampleRate(), blockSize, error)
        || ! AudioRender::process (plugin, input, key, *writer, blockSize, error))
        return false;
    // The header now holds the final length; the stream's status tells whether
    // every byte reached the file.
    const bool headerWritten = writer->flush();
    rawStream->flush();
    if (! headerWritten || ! rawStream->getStatus().wasOk())
    {
        error = "writing the output file failed: " + temporary.getTargetFile().getFullPathName();
        return false;
    }
    // Deleting the writer also deletes the stream it owns, which closes the file before
    // moveIntoPlace renames it.
    writer.reset();
    return true;
}
} // namespace

// Loads the plug-in with the same state, preset and --set values a render would use, so a bad one
// fails here as it would there.
int listParameters (const RenderOptions& options)
{
    juce::String error;
    const auto plugin = loadConfiguredPlugin (options, listingSampleRate, error);
    if (plugin == nullptr)
        return fail (error);
    std::cout << describeParameters (*plugin) << std::flush;
    return 0;
}

int listPresets()
{
    std::cout << RenderPresets::describe() << std::flush;
    return 0;
}

int renderFiles (const RenderOptions& options)
{
    juce::String error;
    // Both targets are resolved before any input is opened. --force is passed on so
    // resolveWritable can decide about a target that already exists.
    const auto output = OutputFiles::resolveWritable (options.outputFile, "output", options.force, error);
    if (! output)
        return fail (error);
    std::optional<juce::File> stateOutput;
    if (options.saveStateFile != juce::File())
    {
        stateOutput = OutputFiles::resolveWritable (options.saveStateFile, "state file", options.force, error);
        if (! stateOutput)
            return fail (error);
    }
    // The input opens before the key, because the key's rate is checked against the input's.
    const auto input = openInput (options, error);
    if (input == nullptr)
        return fail (error);
    std::unique_ptr<WavSource> key;
    if (options.sidechainFile != juce::File())
        if ((key = openKey (options, input->sampleRate(), error)) == nullptr)
            return fail (error);
    // Paths are compared only after every file is resolved and opened. A clash is refused whatever
    // --force says.
    if (! keepFilesApart (options, *output, stateOutput ? &*stateOutput : nullptr, error))
        return fail (error);

    // The plug-in is loaded only after all file checks, at the input's sample rate.
    auto plugin = loadConfiguredPlugin (options, input->sampleRate(), error);
    if (plugin == nullptr)
        return fail (error);
    warnIfTruncated (*input, "input");
    if (key != nullptr)
        warnIfTruncated (*key, "side-chain");
    warnAboutKey (*plugin, *input, key.get());

    // Both results go to temporary files first and replace their targets only
    // when both are complete: a failure leaves neither behind.
    juce::TemporaryFile outputTemporary (*output);
    std::optional<juce::TemporaryFile> stateTemporary;
    if (stateOutput)
    {
        // The state is written before rendering, so it is the configuration the render starts
        // from.
        stateTemporary.emplace (*stateOutput);
        if (! writeState (*plugin, *stateTemporary, error))
            return fail (error);
    }
    if (! renderInto (outputTemporary, *plugin, *input, key.get(), options.blockSize, error))
        return fail (error);
    // Both temporaries go to one call so that they are moved together.
    const bool moved = stateTemporary ? OutputFiles::moveIntoPlace ({ &outputTemporary, &*stateTemporary }, error)
                                      : OutputFiles::moveIntoPlace ({ &outputTemporary }, error);
    if (! moved)
        return fail (error);

    // The summary goes to stderr like every other message, which leaves stdout for the listings.
    std::cerr << toolName << ": wrote " << output->getFullPathName() << " (" << input->length() << " samples, "
              << input->numChannels() << (input->numChannels() == 1 ? " channel, " : " channels, ") << input->sampleRate() << " Hz)"
              << std::endl;
    return 0;
}
