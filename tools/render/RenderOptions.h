#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What the user asked the render tool to do, from its command line.
struct RenderOptions
{
    enum class Action
    {
        render,
        listParameters,
        listPresets,
        showHelp,
        showVersion
    };

    Action action = Action::render;
    juce::File pluginBundle;
    std::vector<std::pair<juce::String, juce::String>> parameterValues; // (ID, value text), applied in order
    juce::File stateFile;
    juce::String presetName; // a factory preset, or a user preset by name or file
    juce::File saveStateFile;
    juce::File inputFile;
    juce::File sidechainFile;
    juce::File outputFile;
    int blockSize = 512;
    bool force = false;

    // Several inputs rendered into one folder, each by a process of its own
    // running the arguments below on one input and its output.
    juce::File outputFolder;
    juce::Array<juce::File> inputFiles;
    int jobs = 0; // at a time; 0: one per core
    juce::StringArray perFileArguments; // every option but --out-dir and --jobs, in order
    bool isBatch() const { return outputFolder != juce::File(); }
};

// The text --help prints.
juce::String renderUsage();

// Parses the arguments (without the program name). On failure returns nothing
// and sets `error` to a one-line message.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);
