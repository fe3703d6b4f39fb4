// argent-render: command-line batch rendering through the channel-strip plug-in.
#include "BatchRender.h"
#include "RenderJob.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Command-line errors exit with 2, apart from the 1 that a failed render returns.
constexpr int exitUsage = 2;
}

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parseRenderOptions (args, error);
    if (! options)
    {
        std::cerr << toolName << ": " << error << "\n"
                  << "Try '" << toolName << " --help' for more information." << std::endl;
        return exitUsage;
    }
    // Help and version return here, before any JUCE initialisation; the other actions fall
    // through.
    switch (options->action)
    {
        case RenderOptions::Action::showHelp:
            std::cout << renderUsage() << std::endl;
            return 0;
        case RenderOptions::Action::showVersion:
            std::cout << toolName << " " << LX_RENDER_VERSION << std::endl;
            return 0;
        case RenderOptions::Action::listPresets:
        case RenderOptions::Action::listParameters:
        case RenderOptions::Action::render:
            break;
    }
    // Listing presets and batch rendering return before the JUCE GUI initialiser is created; only
    // the two actions below run under it.
    if (options->action == RenderOptions::Action::listPresets)
        return listPresets();
    if (options->action == RenderOptions::Action::render && options->isBatch())
        return renderBatch (*options);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Any action that reaches this point other than listParameters is a single, non-batch render.
    return options->action == RenderOptions::Action::listParameters ? listParameters (*options) : renderFiles (*options);
}
