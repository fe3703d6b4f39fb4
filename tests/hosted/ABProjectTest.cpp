// A project that holds both A/B settings keeps them through the built VST3 and
// LV2 plug-ins: restored into each by its host and saved again, the state
// still says B is active and holds A beside it.
#include "HostedLv2Strip.h"
#include "HostedStrip.h"

namespace
{
// The plug-in's own state with B active (fader +4 dB) and A kept beside it
// (fader -6 dB), as the plug-in writes it.
juce::MemoryBlock stateWithBothSettings()
{
    juce::XmlElement root ("PARAMS");
    root.setAttribute ("activeSetting", "B");
    auto* fader = root.createNewChildElement ("PARAM");
    fader->setAttribute ("id", "fader");
    fader->setAttribute ("value", 4.0);
    auto* other = root.createNewChildElement ("OTHER_SETTING")->createNewChildElement ("PARAM");
    other->setAttribute ("id", "fader");
    other->setAttribute ("value", -6.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

void expectBothSettings (const juce::MemoryBlock& state, const char* format)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr) << format;
    EXPECT_EQ (xml->getStringAttribute ("activeSetting"), "B") << format;
    EXPECT_NEAR (xml->getChildByAttribute ("id", "fader")->getDoubleAttribute ("value"), 4.0, 1e-5) << format;
    const auto* other = xml->getChildByName ("OTHER_SETTING");
    ASSERT_NE (other, nullptr) << format;
    EXPECT_NEAR (other->getChildByAttribute ("id", "fader")->getDoubleAttribute ("value"), -6.0, 1e-5) << format;
}

// The LV2 host keeps the plug-in's state as a base64 string (JUCE's own
// encoding) under the plug-in's "StateString" key in its text: where it is.
juce::Range<int> pluginStateIn (const juce::String& hostState)
{
    const int key = hostState.indexOf (":StateString>");
    const int start = key < 0 ? -1 : hostState.indexOfChar (key, '"');
    const int end = start < 0 ? -1 : hostState.indexOfChar (start + 1, '"');
    return end < 0 ? juce::Range<int>() : juce::Range<int> (start + 1, end);
}
} // namespace

TEST (ABProject, BothSettingsTravelThroughTheVst3)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    strip.restoreState (HostedStrip::withComponentState (strip.saveState(), stateWithBothSettings()));
    const auto* fader = strip.hosted().findParameter ("fader");
    ASSERT_NE (fader, nullptr);
    EXPECT_NEAR (fader->getText (fader->getValue(), 64).getFloatValue(), 4.0f, 1e-3f) << "the active setting is B's";
    expectBothSettings (HostedStrip::componentStateOf (strip.saveState()), "VST3");
}

TEST (ABProject, BothSettingsTravelThroughTheLv2)
{
    HostedLv2Strip strip;
    ASSERT_TRUE (strip.isLoaded());
    const auto hostState = strip.saveState().toString();
    const auto place = pluginStateIn (hostState);
    ASSERT_FALSE (place.isEmpty()) << hostState;
    const auto edited = hostState.replaceSection (place.getStart(), place.getLength(), stateWithBothSettings().toBase64Encoding());
    strip.restoreState (juce::MemoryBlock (edited.toRawUTF8(), edited.getNumBytesAsUTF8()));
    strip.playBlock();
    const auto* fader = strip.findParameter ("fader");
    ASSERT_NE (fader, nullptr);
    EXPECT_NEAR (fader->getText (fader->getValue(), 64).getFloatValue(), 4.0f, 1e-3f) << "the active setting is B's";

    const auto saved = strip.saveState().toString();
    const auto savedPlace = pluginStateIn (saved);
    ASSERT_FALSE (savedPlace.isEmpty()) << saved;
    juce::MemoryBlock pluginState;
    ASSERT_TRUE (pluginState.fromBase64Encoding (saved.substring (savedPlace.getStart(), savedPlace.getEnd())));
    expectBothSettings (pluginState, "LV2");
}
