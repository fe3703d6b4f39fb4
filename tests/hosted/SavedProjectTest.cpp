// A project saved by release 1.2.1 as it first shipped loads with the same
// values, and saving it again keeps every one of the 48 parameters.
//
// data/project-1.2.1.state is the host's block that JUCE's VST3 host stored
// for that build, made with
//   argent-render --set ID=VALUE ... (every value below) --save-state project-1.2.1.state in.wav out.wav
#include "HostedStrip.h"

#include "core/ParameterIds.h"

namespace
{
struct SavedValue
{
    const char* id;
    const char* text;
};

// Every parameter the host can set, each away from its default.
const SavedValue savedValues[] = {
    { "inGain", "45" }, { "lineGain", "-3.5" }, { "phase", "On" }, { "inLine", "On" }, { "inPad", "On" },
    { "hpfHz", "120" }, { "hpfOn", "On" }, { "lpfHz", "9000" }, { "lpfOn", "On" },
    { "gateMode", "Gate" }, { "gateThr", "-17" }, { "gateRange", "25" }, { "gateRel", "800" }, { "gateHyst", "6" },
    { "gateFast", "On" }, { "gateInv", "On" }, { "gateKey", "On" }, { "gateThrPull", "On" },
    { "compOn", "On" }, { "compThr", "-4" }, { "compRatio", "3" }, { "compRel", "1200" }, { "compFast", "On" },
    { "compAuto", "Off" }, { "compThrPull", "On" }, { "compMkp", "6" },
    { "eqOn", "Off" }, { "eqSidechain", "On" }, { "eqPreDyn", "On" },
    { "loFreq", "63" }, { "loGain", "4.5" }, { "loShelf", "Off" }, { "loHiQ", "On" },
    { "m1Freq", "360" }, { "m1Gain", "-2.5" }, { "m1Q", "2.5" }, { "m2Freq", "2300" }, { "m2Gain", "3" }, { "m2Q", "0.7" },
    { "hiFreq", "11000" }, { "hiGain", "-1.5" }, { "hiShelf", "Off" }, { "hiHiQ", "On" },
    { "fader", "-7.5" }, { "outTrim", "2" }, { "linkMode", "Stereo" },
};

juce::MemoryBlock savedProject()
{
    juce::MemoryBlock block;
    juce::File (LX_TEST_DATA).getChildFile ("project-1.2.1.state").loadFileAsData (block);
    return block;
}

// The plug-in's own parameter tree inside a host block: the host's XML holds
// the component state, which holds the plug-in's binary XML block first.
std::unique_ptr<juce::XmlElement> parameterTreeOf (const juce::MemoryBlock& hostBlock)
{
    auto host = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), static_cast<int> (hostBlock.getSize()));
    if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
}

TEST (SavedProject, LoadsWithEveryValueItWasSavedWith)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    const auto project = savedProject();
    ASSERT_GT (project.getSize(), 100u);
    strip.restoreState (project);

    for (const auto& saved : savedValues)
    {
        auto* parameter = strip.hosted().findParameter (saved.id);
        ASSERT_NE (parameter, nullptr) << saved.id;
        const auto text = parameter->getText (parameter->getValue(), 64);
        if (parameter->isBoolean() || parameter->isDiscrete())
            EXPECT_EQ (text, saved.text) << saved.id;
        else
            EXPECT_NEAR (text.getDoubleValue(), juce::String (saved.text).getDoubleValue(), 0.005) << saved.id;
    }
}

TEST (SavedProject, SavingItAgainKeepsAll48Parameters)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    const auto project = savedProject();
    strip.restoreState (project);
    const auto before = parameterTreeOf (project);
    const auto after = parameterTreeOf (strip.saveState());
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr);

    int compared = 0;
    for (const auto* id : ParameterIds::inHostOrder)
    {
        const auto* saved = before->getChildByAttribute ("id", id);
        const auto* resaved = after->getChildByAttribute ("id", id);
        ASSERT_NE (saved, nullptr) << id;
        ASSERT_NE (resaved, nullptr) << id;
        EXPECT_NEAR (resaved->getDoubleAttribute ("value"), saved->getDoubleAttribute ("value"), 1e-5) << id;
        ++compared;
    }
    EXPECT_EQ (compared, 48);
}
} // namespace

namespace
{
// The host's bypass switch is saved with the project, in the plug-in's own
// state; both settings come back.
TEST (SavedProject, KeepsTheHostsBypassSwitch)
{
    for (const bool bypassed : { true, false })
    {
        juce::MemoryBlock block;
        {
            HostedStrip saved;
            ASSERT_TRUE (saved.isLoaded());
            auto* bypass = saved.instance().getBypassParameter();
            ASSERT_NE (bypass, nullptr);
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            block = saved.saveState();
        }
        HostedStrip restored;
        ASSERT_TRUE (restored.isLoaded());
        auto* bypass = restored.instance().getBypassParameter();
        bypass->setValueNotifyingHost (bypassed ? 0.0f : 1.0f);
        restored.restoreState (block);
        EXPECT_EQ (bypass->getValue() > 0.5f, bypassed);
    }
}
} // namespace
