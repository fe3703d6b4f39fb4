#include "RenderOptions.h"

namespace
{
constexpr int maxBlockSize = 8192;

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

juce::String renderUsage()
{
    return "usage: argent-render [--plugin BUNDLE.vst3] [--set ID=VALUE]... [--state FILE] [--save-state FILE]\n"
           "                     [--sidechain KEY.wav] [--block N] [--force] INPUT.wav OUTPUT.wav\n"
           "       argent-render [--plugin BUNDLE.vst3] --list\n"
           "Renders a mono or stereo WAV file through the plug-in at the file's sample rate and writes\n"
           "a 32-bit float WAV file. Values given with --set are in the parameter's own units\n"
           "(dB, Hz, ms) or, for switches and choices, a choice's name or index; --list shows them.";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    options.pluginBundle = juce::File (LX_DEFAULT_VST3_BUNDLE);
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto needsValue = [&] (juce::String& value) {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        juce::String value;

        if (arg == "--list")
            options.listParameters = true;
        else if (arg == "--force")
            options.force = true;
        else if (arg == "--plugin" || arg == "--state" || arg == "--save-state" || arg == "--sidechain" || arg == "--block" || arg == "--set")
        {
            if (! needsValue (value))
                return std::nullopt;
            if (arg == "--plugin")
                options.pluginBundle = fileArgument (value);
            else if (arg == "--state")
                options.stateFile = fileArgument (value);
            else if (arg == "--save-state")
                options.saveStateFile = fileArgument (value);
            else if (arg == "--sidechain")
                options.sidechainFile = fileArgument (value);
            else if (arg == "--block")
            {
                options.blockSize = value.getIntValue();
                if (! value.containsOnly ("0123456789") || options.blockSize < 1 || options.blockSize > maxBlockSize)
                {
                    error = "--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'";
                    return std::nullopt;
                }
            }
            else
            {
                const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
                const auto text = value.fromFirstOccurrenceOf ("=", false, false).trim();
                if (! value.contains ("=") || id.isEmpty() || text.isEmpty())
                {
                    error = "--set takes ID=VALUE, not '" + value + "'";
                    return std::nullopt;
                }
                options.parameterValues.emplace_back (id, text);
            }
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        else
            positional.add (arg);
    }

    if (options.listParameters)
    {
        if (! positional.isEmpty())
        {
            error = "--list takes no input or output file";
            return std::nullopt;
        }
        return options;
    }
    if (positional.size() != 2)
    {
        error = "expected an input and an output file";
        return std::nullopt;
    }
    options.inputFile = fileArgument (positional[0]);
    options.outputFile = fileArgument (positional[1]);
    return options;
}
