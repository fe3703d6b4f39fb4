/*
 * Turns the command line into a RenderOptions and writes the help text. parseRenderOptions walks
 * the arguments once. A word that does not start with a dash, or a lone dash, is a file name.
 * Anything else must match a row of optionSpecs, takes the next argument as its value if the row
 * names one, and is applied through that row's function. The same table drives renderUsage. After
 * the loop the action decides which file names are allowed: none for a listing, one or more inputs
 * with --out-dir, and otherwise exactly an input and an output.
 */
#include "RenderOptions.h"

namespace
{
constexpr int maxBlockSize = 8192;
constexpr int maxJobs = 64;

juce::File fileArgument (const juce::String& path)
{
    // A relative path is taken against the current directory at parse time. An absolute path comes
    // back from getChildFile unchanged.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// The plug-in the tool renders through unless --plugin names another: the
// built bundle for the tool in the build tree; for an installed tool the
// bundle installed with it (PREFIX/lib/vst3 beside PREFIX/bin), else the one
// in the user's own VST3 folder.
juce::File defaultPluginBundle()
{
    // Both paths come from macros fixed when the tool is compiled.
    const juce::File built (LX_DEFAULT_VST3_BUNDLE);
    const auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // A tool run from inside the build tree always uses the built bundle, even when an installed
    // copy exists.
    if (tool.isAChildOf (juce::File (LX_BUILD_TREE)))
        return built;
    const auto name = built.getFileName();
    // Only the bundle's file name is kept from the built path. The two candidates are tried in
    // this order, and each must be a folder, as a VST3 bundle is. If neither exists the built path
    // is returned, so the help text still names a path.
    for (const auto& bundle : { tool.getParentDirectory().getSiblingFile ("lib").getChildFile ("vst3").getChildFile (name),
                                juce::File ("~/.vst3").getChildFile (name) })
        if (bundle.isDirectory())
            return bundle;
    return built;
}

bool parseSet (RenderOptions& options, const juce::String& value, juce::String& error)
{
    // The split is at the first '=', so the value may itself hold one: 'a = b=c' gives ID a and
    // value b=c after trimming.
    const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = value.fromFirstOccurrenceOf ("=", false, false).trim();
    if (! value.contains ("=") || id.isEmpty() || text.isEmpty())
    {
        error = "--set takes ID=VALUE, not '" + value + "'";
        return false;
    }
    // Values are appended, not merged, so a repeated ID is stored twice and applied in order
    // later.
    options.parameterValues.emplace_back (id, text);
    return true;
}

bool parseBlockSize (RenderOptions& options, const juce::String& value, juce::String& error)
{
    options.blockSize = value.getIntValue();
    // The digit-only check refuses signs, spaces and fractions such as '+512' or '512.0'. The
    // four-digit limit keeps the number small before the range check, so '08192' is refused by its
    // length while '8192' passes.
    if (value.isEmpty() || ! value.containsOnly ("0123456789") || value.length() > 4 || options.blockSize < 1
        || options.blockSize > maxBlockSize)
    {
        error = "--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'";
        return false;
    }
    return true;
}

bool parseJobs (RenderOptions& options, const juce::String& value, juce::String& error)
{
    options.jobs = value.getIntValue();
    // At most two digits, so '064' is refused though it equals 64. '0' passes the digit checks and
    // is refused by the range, which keeps 0 free to mean one job per core.
    if (value.isEmpty() || ! value.containsOnly ("0123456789") || value.length() > 2 || options.jobs < 1 || options.jobs > maxJobs)
    {
        error = "--jobs takes a whole number from 1 to " + juce::String (maxJobs) + ", not '" + value + "'";
        return false;
    }
    return true;
}

// Several inputs for one output folder: each name once, and no state to save
// (one file could not hold every render's state).
bool checkBatch (RenderOptions& options, const juce::StringArray& inputs, juce::String& error)
{
    // Every positional argument is an input here; none is taken as an output.
    if (inputs.isEmpty())
    {
        error = "--out-dir needs at least one input file";
        return false;
    }
    if (options.saveStateFile != juce::File())
    {
        error = "--save-state saves one render's state: use it without --out-dir";
        return false;
    }
    juce::StringArray names;
    for (const auto& input : inputs)
    {
        // Duplicates are judged by file name alone, because each output is DIR plus the input's
        // name: a/x.wav and b/x.wav would both write DIR/x.wav. StringArray::contains compares
        // case-sensitively by default.
        const auto file = fileArgument (input);
        if (names.contains (file.getFileName()))
        {
            error = "two inputs are named " + file.getFileName() + ": their outputs in --out-dir would be one file";
            return false;
        }
        names.add (file.getFileName());
        options.inputFiles.add (file);
    }
    return true;
}

// One command-line option: its name, the name of its value (none for a
// flag), what it does (for --help) and how it changes the options.
struct OptionSpec
{
    const char* name;
    const char* valueName;
    const char* help;
    bool (*apply) (RenderOptions&, const juce::String& value, juce::String& error);
};

// The rows appear in --help in this order, and findOption matches them by exact name. A row with
// no valueName is a flag and receives an empty value.
const OptionSpec optionSpecs[] = {
    { "--set", "ID=VALUE", "set a parameter (repeatable, applied in order); see --list",
      parseSet },
    { "--state", "FILE", "start from a state saved with --save-state",
      [] (RenderOptions& o, const juce::String& v, juce::String&) { o.stateFile = fileArgument (v); return true; } },
    { "--preset", "NAME", "start from a factory preset, or a user preset by name or .lxpreset file (after --state, before --set)",
      [] (RenderOptions& o, const juce::String& v, juce::String&) { o.presetName = v; return true; } },
    { "--save-state", "FILE", "save the state the render used (replaces a file only with --force)",
      [] (RenderOptions& o, const juce::String& v, juce::String&) { o.saveStateFile = fileArgument (v); return true; } },
    { "--sidechain", "KEY.wav", "feed the external key (mono, or stereo summed; the input's rate)",
      [] (RenderOptions& o, const juce::String& v, juce::String&) { o.sidechainFile = fileArgument (v); return true; } },
    { "--block", "N", "block size in samples, 1 to 8192 (default 512)",
      parseBlockSize },
    { "--out-dir", "DIR", "render every INPUT.wav into DIR under its own name (creates DIR)",
      [] (RenderOptions& o, const juce::String& v, juce::String&) { o.outputFolder = fileArgument (v); return true; } },
    { "--jobs", "N", "with --out-dir: render N files at a time (default: one per core)",
      parseJobs },
    { "--force", nullptr, "replace an existing output or state file",
      [] (RenderOptions& o, const juce::String&, juce::String&) { o.force = true; return true; } },
    { "--plugin", "BUNDLE.vst3", "render through another copy of the VST3 bundle",
      [] (RenderOptions& o, const juce::String& v, juce::String&) { o.pluginBundle = fileArgument (v); return true; } },
    { "--list", nullptr, "list the parameters: units, ranges, choices, defaults",
      [] (RenderOptions& o, const juce::String&, juce::String&) { o.action = RenderOptions::Action::listParameters; return true; } },
    { "--list-presets", nullptr, "list the factory presets and the user's presets",
      [] (RenderOptions& o, const juce::String&, juce::String&) { o.action = RenderOptions::Action::listPresets; return true; } },
    { "--help", nullptr, "show this help",
      [] (RenderOptions& o, const juce::String&, juce::String&) { o.action = RenderOptions::Action::showHelp; return true; } },
    { "--version", nullptr, "show the version",
      [] (RenderOptions& o, const juce::String&, juce::String&) { o.action = RenderOptions::Action::showVersion; return true; } },
};

const OptionSpec* findOption (const juce::String& name)
{
    // -h is the only short alias. Every other name must match a row exactly, so an abbreviation
    // such as --sid is an unknown option.
    const juce::String canonical = name == "-h" ? "--help" : name;
    for (const auto& option : optionSpecs)
        if (canonical == option.name)
            return &option;
    return nullptr;
}
} // namespace

juce::String renderUsage()
{
    juce::String text;
    text << "usage: argent-render [OPTION]... INPUT.wav OUTPUT.wav\n"
         << "       argent-render [OPTION]... --out-dir DIR [--jobs N] INPUT.wav...\n"
         << "       argent-render [--plugin BUNDLE.vst3] [--state FILE] [--preset NAME] [--set ID=VALUE]... --list\n"
         << "       argent-render --list-presets\n"
         << "Renders a mono or stereo WAV file through the KIV Audio Argent Channel plug-in (its\n"
         << "VST3 bundle, hosted as a DAW hosts it) at the file's sample rate, and writes a 32-bit\n"
         << "float WAV file with the same channels. --set takes values in the parameter's unit\n"
         << "(dB, Hz, ms, ratio) or, for switches and choices, a choice's name or index.\n"
         << "\n"
         << "Options:\n";
    for (const auto& option : optionSpecs)
    {
        // The name column is two spaces in and padded to 24, so the help text starts at column 26.
        // That is the indent of the --plugin default line below.
        const juce::String left = juce::String (option.name) + (option.valueName != nullptr ? juce::String (" ") + option.valueName : "");
        text << "  " << left.paddedRight (' ', 24) << option.help << "\n";
        // Only --plugin gets an extra line. It shows the default bundle as worked out for this
        // run.
        if (juce::String (option.name) == "--plugin")
            text << juce::String().paddedRight (' ', 26) << "(default: " << defaultPluginBundle().getFullPathName() << ")\n";
    }
    text << "\n"
         << "Exit status: 0 done, 1 the render failed (nothing written; with --out-dir: any file\n"
         << "failed, the others are written), 2 bad command line.";
    return text;
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    // The default is set before the loop so that a --plugin option can replace it.
    options.pluginBundle = defaultPluginBundle();
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // A lone '-' is kept as a file name; any other argument that starts with a dash is read as
        // an option.
        if (! arg.startsWith ("-") || arg == "-")
        {
            positional.add (arg);
            continue;
        }
        const auto* option = findOption (arg);
        if (option == nullptr)
        {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        juce::String value;
        if (option->valueName != nullptr)
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value (" + option->valueName + ")";
                return std::nullopt;
            }
            // The next argument is taken as the value even if it starts with a dash, so '--block
            // --force' fails as a bad block size.
            value = args[++i];
        }
        if (! option->apply (options, value, error))
            return std::nullopt;
        // Every option except --out-dir and --jobs is recorded as typed, value included. Those two
        // concern only the batch.
        if (const juce::String name (option->name); name != "--out-dir" && name != "--jobs")
        {
            options.perFileArguments.add (arg);
            if (option->valueName != nullptr)
                options.perFileArguments.add (value);
        }
        // --help and --version end parsing at once: later arguments are never checked, even
        // unknown options or bad values, and file names are not checked either.
        if (options.action == RenderOptions::Action::showHelp || options.action == RenderOptions::Action::showVersion)
            return options;
    }

    // When both --list and --list-presets are given, the later one sets the action. Render options
    // given alongside a listing are accepted; only file names are refused.
    if (options.action == RenderOptions::Action::listPresets)
    {
        if (! positional.isEmpty())
        {
            error = "--list-presets takes no input or output file";
            return std::nullopt;
        }
        return options;
    }
    if (options.action == RenderOptions::Action::listParameters)
    {
        if (! positional.isEmpty())
        {
            error = "--list takes no input or output file";
            return std::nullopt;
        }
        return options;
    }
    // Batch mode depends on --out-dir alone. jobs is still 0 below unless --jobs was given,
    // because parseJobs refuses 0.
    if (options.isBatch())
        return checkBatch (options, positional, error) ? std::optional (options) : std::nullopt;
    if (options.jobs != 0)
    {
        error = "--jobs goes with --out-dir";
        return std::nullopt;
    }
    // With a single name, such as only INPUT.wav, the message reports '1 file name(s)'.
    if (positional.size() != 2)
    {
        error = positional.isEmpty() ? "expected an input and an output file"
                                     : "expected an input and an output file, not " + juce::String (positional.size()) + " file name(s)";
        return std::nullopt;
    }
    options.inputFile = fileArgument (positional[0]);
    options.outputFile = fileArgument (positional[1]);
    return options;
}
