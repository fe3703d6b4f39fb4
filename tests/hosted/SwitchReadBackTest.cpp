// A host sets a switch of the built VST3 plug-in to an in-between value that
// leaves it where it was, then restores a saved state, as a validator does.
// The host reads back the switch's position, 0 or 1.
#include "HostedStrip.h"

#include "core/ParameterIds.h"

TEST (HostedSwitches, ReadBackTheirPositionAfterARestore)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    strip.hosted().findParameter (ParameterIds::compOn)->setValue (1.0f);
    strip.playSine (0.1f);
    const auto saved = strip.saveState();

    int switches = 0;
    for (const auto* id : ParameterIds::inHostOrder)
    {
        // The VST3 host knows switches only as two-step parameters with
        // JUCE's "Off" and "On" texts.
        auto* parameter = strip.hosted().findParameter (id);
        if (parameter->getNumSteps() != 2 || parameter->getText (1.0f, 8) != "On")
            continue;
        ++switches;
        const float position = parameter->getValue();
        ASSERT_TRUE (position == 0.0f || position == 1.0f) << id << " reads " << position;
        parameter->setValue (position > 0.5f ? 0.6245f : 0.3755f);
        strip.restoreState (saved);
        EXPECT_EQ (parameter->getValue(), position) << id;
    }
    EXPECT_EQ (switches, 20);
}
