// The built LV2 bundle in JUCE's LV2 host: what an LV2 host sees of the
// plug-in's parameters, which reach it only as messages the plug-in sends
// with each block.
#include "HostedLv2Strip.h"

#include "core/ParameterIds.h"

namespace
{
constexpr const char* meterIds[] = { ParameterIds::grComp, ParameterIds::grGate };

bool isMeter (const juce::String& id)
{
    return id == ParameterIds::grComp || id == ParameterIds::grGate;
}

// A startup default, as the editor writes it, that sets three controls away
// from their factory defaults.
void writeStartupDefault()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("KIV Audio").getChildFile ("VU Zoduruz").getChildFile ("startup-default.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (R"(<PARAMS><PARAM id="compOn" value="1"/><PARAM id="lineGain" value="5"/>)"
                                       R"(<PARAM id="gateMode" value="2"/></PARAMS>)"));
}

struct StartupDefaultFile
{
    StartupDefaultFile() { writeStartupDefault(); }
    ~StartupDefaultFile()
    {
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("KIV Audio").deleteRecursively();
    }
};
} // namespace

// The two gain-reduction meters are outputs: a host may read them but not set
// them, so it does not offer them as controls. Every other parameter is one.
TEST (Lv2Host, MetersAreNotOfferedAsControls)
{
    HostedLv2Strip strip;
    ASSERT_TRUE (strip.isLoaded());
    for (const auto* id : ParameterIds::inHostOrder)
    {
        if (isMeter (id))
            EXPECT_EQ (strip.findParameter (id), nullptr) << id << " is offered as a control";
        else
            EXPECT_NE (strip.findParameter (id), nullptr) << id << " is missing";
    }
    const int ownControls = static_cast<int> (std::size (ParameterIds::inHostOrder) - std::size (meterIds));
    const int bypass = strip.instance().getBypassParameter() != nullptr ? 1 : 0;
    EXPECT_EQ (strip.instance().getParameters().size(), ownControls + bypass);
}

// Reopening a project: a new instance starts from the user's startup default,
// which the host does not know of (it shows the factory defaults), then the
// host restores the project. Saving it at once gives the same state, and after
// the next block the host shows the restored values, also those that equal the
// startup default.
TEST (Lv2Host, ReopenedProjectShowsItsValues)
{
    StartupDefaultFile startupDefault;
    juce::MemoryBlock project;
    {
        HostedLv2Strip saved;
        ASSERT_TRUE (saved.isLoaded());
        project = saved.saveState();
    }

    HostedLv2Strip reopened;
    ASSERT_TRUE (reopened.isLoaded());
    reopened.restoreState (project);
    EXPECT_EQ (reopened.saveState(), project);
    reopened.playBlock();

    const auto* compOn = reopened.findParameter ("compOn");
    const auto* lineGain = reopened.findParameter ("lineGain");
    const auto* gateMode = reopened.findParameter ("gateMode");
    ASSERT_TRUE (compOn != nullptr && lineGain != nullptr && gateMode != nullptr);
    EXPECT_EQ (compOn->getText (compOn->getValue(), 64), "On");
    EXPECT_EQ (gateMode->getText (gateMode->getValue(), 64), "Gate");
    EXPECT_NEAR (lineGain->getValue(), 0.75f, 1e-6f); // 5 dB of -10 .. 10 dB
}

// A host may give a switch an in-between value (0.3 of its range: off). After
// a restore of a state in which the switch is off the host reads it as off, 0.
TEST (Lv2Host, RestoredSwitchReadsBackAsItsPosition)
{
    HostedLv2Strip strip;
    ASSERT_TRUE (strip.isLoaded());
    const auto saved = strip.saveState();
    auto* compOn = strip.findParameter ("compOn");
    ASSERT_NE (compOn, nullptr);
    compOn->setValue (0.3f);
    strip.playBlock();

    strip.restoreState (saved);
    strip.playBlock();
    EXPECT_EQ (compOn->getValue(), 0.0f);
}
