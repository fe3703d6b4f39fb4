// The two settings A and B, undo and redo of the user's changes, and copy and
// paste of the active setting. Gestures are marked on the parameters as the
// editor's controls mark them; the controls themselves are tested with the
// editor.
#include "core/LXStripProcessor.h"
#include "support/CraftedXml.h"

#include <gtest/gtest.h>

namespace
{
class Settings : public testing::Test
{
protected:
    // Each id must name a parameter of the processor, because the result of the lookup is
    // dereferenced at once; every helper below goes through this one.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    // Maps the parameter's 0..1 value back through its range, so tests can compare against plain
    // numbers such as -6 for the fader.
    float valueOf (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    // Maps a plain value into 0..1 and announces it. Called outside a gesture, it stands for host
    // automation, which the history test below expects to go unrecorded.
    void set (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }

    // A control's whole gesture, as a knob drag or a typed value marks it.
    void gesture (const char* id, std::initializer_list<float> values)
    {
        // Begin and end bracket every value in between, so a drag through several values is
        // expected to become one undo step.
        parameter (id).beginChangeGesture();
        for (const float v : values)
            set (id, v);
        parameter (id).endChangeGesture();
    }

    // Serialises the whole state, exactly as a host save would.
    static juce::MemoryBlock stateOf (LXStripProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    LXStripProcessor processor;
    // Bound to the processor's own history; it is declared after processor, so the processor
    // already exists when this reference is initialised.
    EditHistory& history = processor.editHistory();
};

TEST_F (Settings, ABKeepsTwoSettingsAndStartsWithBACopyOfA)
{
    set ("fader", -6.0f);
    EXPECT_FALSE (processor.isSettingBActive());
    processor.switchSetting();
    EXPECT_TRUE (processor.isSettingBActive());
    EXPECT_FLOAT_EQ (valueOf ("fader"), -6.0f) << "B starts as a copy of A";

    // Changes made now land in B only. Switching to A shows -6 with compOn off, and switching back
    // to B brings back 3 with compOn on.
    set ("fader", 3.0f);
    set ("compOn", 1.0f);
    processor.switchSetting();
    EXPECT_FLOAT_EQ (valueOf ("fader"), -6.0f);
    EXPECT_FLOAT_EQ (valueOf ("compOn"), 0.0f);
    processor.switchSetting();
    EXPECT_FLOAT_EQ (valueOf ("fader"), 3.0f);
    EXPECT_FLOAT_EQ (valueOf ("compOn"), 1.0f);

    processor.copyActiveSettingToOther(); // B to A
    // After the copy, both settings hold 3, so landing on A shows the value set in B.
    processor.switchSetting();
    EXPECT_FALSE (processor.isSettingBActive());
    EXPECT_FLOAT_EQ (valueOf ("fader"), 3.0f);
}

TEST_F (Settings, BothSettingsTravelWithTheProjectAndTheBypassStaysOut)
{
    set ("fader", -6.0f);
    processor.switchSetting();
    set ("fader", 4.0f);
    // Bypass is set while B is active, yet after a switch it still reads 1, so it belongs to
    // neither setting.
    set ("bypass", 1.0f);

    LXStripProcessor reopened;
    const auto saved = stateOf (processor);
    // The restore also brings back which setting was active, so the reopened processor starts on B
    // with its fader at 4.
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_TRUE (reopened.isSettingBActive());
    auto& fader = *reopened.parameters.getParameter ("fader");
    auto& bypass = *reopened.parameters.getParameter ("bypass");
    EXPECT_FLOAT_EQ (fader.convertFrom0to1 (fader.getValue()), 4.0f);
    EXPECT_EQ (bypass.getValue(), 1.0f);
    reopened.switchSetting();
    EXPECT_FLOAT_EQ (fader.convertFrom0to1 (fader.getValue()), -6.0f);
    EXPECT_EQ (bypass.getValue(), 1.0f) << "switching leaves the host's bypass alone";

    // The other setting is inside the state, where a reader that does not know
    // it finds no parameter: the parameters themselves are where they were.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    // The top-level parameters hold the active setting, so a plain parameter reader sees B's fader
    // of 4.
    EXPECT_NEAR (xml->getChildByAttribute ("id", "fader")->getDoubleAttribute ("value"), 4.0, 1e-5);
    EXPECT_EQ (xml->getChildByName ("OTHER_SETTING")->getChildByAttribute ("id", "bypass"), nullptr);
}

TEST_F (Settings, AProjectWithoutASecondSettingLoadsOnAWithBACopy)
{
    // Only the parameter tree is written, with no other-setting child: a state without a second
    // setting.
    auto xml = processor.parameters.copyState().createXml(); // as saved before A/B
    xml->getChildByAttribute ("id", "fader")->setAttribute ("value", -12.0);
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);

    LXStripProcessor reopened;
    // Switching to B before the load shows that such a state brings the processor back to A.
    reopened.switchSetting();
    reopened.setStateInformation (old.getData(), static_cast<int> (old.getSize()));
    EXPECT_FALSE (reopened.isSettingBActive());
    // With no stored second setting, B is filled from the loaded A, so it also reads -12.
    reopened.switchSetting();
    auto& fader = *reopened.parameters.getParameter ("fader");
    EXPECT_FLOAT_EQ (fader.convertFrom0to1 (fader.getValue()), -12.0f);
}

TEST_F (Settings, UndoAndRedoTakeWholeStepsBackAndForth)
{
    gesture ("fader", { -1.0f, -2.0f, -3.0f }); // a drag: one step
    gesture ("compOn", { 1.0f });               // a switch
    // Both changes made inside perform form one step under the given name; undoing it restores
    // hpfOn and hpfHz together.
    history.perform ("Preset Vocal", [this] { set ("hpfOn", 1.0f); set ("hpfHz", 100.0f); });
    processor.switchSetting();

    // Listed newest first, the order undo walks. Undoing the switch returns to A, and the preset
    // step returns hpfHz to the bottom of its range. Redo walks the list backwards to the after
    // values.
    const struct { const char* name; const char* id; float before, after; } steps[] = {
        { "Switch to B", nullptr, 0.0f, 0.0f },
        { "Preset Vocal", "hpfHz", parameter ("hpfHz").getNormalisableRange().start, 100.0f },
        { "Comp On", "compOn", 0.0f, 1.0f },
        { "Fader", "fader", 0.0f, -3.0f },
    };
    for (const auto& step : steps)
    {
        ASSERT_TRUE (history.canUndo());
        EXPECT_EQ (history.undoName(), step.name);
        history.undo();
        if (step.id != nullptr)
        {
            EXPECT_NEAR (valueOf (step.id), step.before, 1e-4) << step.name;
        }
        else
        {
            EXPECT_FALSE (processor.isSettingBActive());
        }
    }
    EXPECT_FALSE (history.canUndo());
    for (auto step = std::rbegin (steps); step != std::rend (steps); ++step)
    {
        EXPECT_EQ (history.redoName(), step->name);
        history.redo();
        if (step->id != nullptr)
        {
            EXPECT_NEAR (valueOf (step->id), step->after, 1e-4) << step->name;
        }
    }
    EXPECT_TRUE (processor.isSettingBActive());
    EXPECT_FALSE (history.canRedo());

    // A new step after an undo drops what could have been redone.
    history.undo();
    gesture ("fader", { 5.0f });
    EXPECT_FALSE (history.canRedo());
}

TEST_F (Settings, TheHistoryHoldsAHundredStepsAndNotTheHostsChanges)
{
    for (int i = 1; i <= 130; ++i)
        gesture ("lineGain", { static_cast<float> (i % 20) - 9.5f });
    set ("fader", 6.0f); // the host's automation: no gesture
    // The empty gesture sets nothing, so it adds no step and the count stays at exactly 100.
    gesture ("compOn", {}); // a gesture that changed nothing

    int undone = 0;
    for (; history.canUndo(); ++undone)
        history.undo();
    EXPECT_EQ (undone, 100);
    // Undoing the 100 kept steps leaves the first 30 applied, and the thirtieth set 30 % 20 - 9.5
    // = 0.5.
    EXPECT_FLOAT_EQ (valueOf ("lineGain"), static_cast<float> (30 % 20) - 9.5f) << "back to where step 31 left it";
    EXPECT_FLOAT_EQ (valueOf ("fader"), 6.0f) << "the host's change stays";
}

TEST_F (Settings, CopiedSettingsPasteBackAndDamagedOrForeignTextChangesNothing)
{
    set ("fader", -7.5f);
    set ("compOn", 1.0f);
    const auto copied = processor.activeSettingText();
    EXPECT_TRUE (copied.startsWith ("<?xml")) << "the text of a preset file";
    EXPECT_FALSE (copied.contains ("\"bypass\""));

    LXStripProcessor other;
    // Pasting into another instance applies the values and records one undoable step named Paste
    // Settings.
    EXPECT_TRUE (other.pasteSettings (copied));
    auto& fader = *other.parameters.getParameter ("fader");
    EXPECT_FLOAT_EQ (fader.convertFrom0to1 (fader.getValue()), -7.5f);
    EXPECT_EQ (other.editHistory().undoName(), "Paste Settings");

    const CraftedXml::Payload payload { "<PARAM id=\"fader\" value=\"{}\"/>", "2" };
    std::vector<std::pair<std::string, std::string>> refused = {
        { "empty", "" },
        { "plain words", "fader = 2" },
        { "damaged", copied.substring (0, copied.length() / 2).toStdString() },
        { "another plug-in's settings", "<PARAMS><PARAM id=\"drive\" value=\"9\"/></PARAMS>" },
        { "a web page", "<html><body><PARAM id=\"fader\" value=\"2\"/></body></html>" },
    };
    // Each case that CraftedXml builds around a PARAMS root and the fader payload joins the
    // hand-written texts, and every one must be refused.
    for (const auto& c : CraftedXml::cases ("PARAMS", payload))
        refused.emplace_back (c.name, c.text);
    for (const auto& [name, text] : refused)
    {
        // A fresh target for each case, so a refusal cannot lean on an earlier case's effects.
        LXStripProcessor target;
        EXPECT_FALSE (target.pasteSettings (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())))) << name;
        EXPECT_FALSE (target.editHistory().canUndo()) << name;
        auto& targetFader = *target.parameters.getParameter ("fader");
        EXPECT_EQ (targetFader.getValue(), targetFader.getDefaultValue()) << name;
    }

    // Values out of range are limited, as a preset's are.
    LXStripProcessor target;
    EXPECT_TRUE (target.pasteSettings ("<PARAMS><PARAM id=\"fader\" value=\"1e9\"/></PARAMS>"));
    auto& targetFader = *target.parameters.getParameter ("fader");
    // 1e9 is accepted but limited to the top of the fader's range, normalised 1.0.
    EXPECT_EQ (targetFader.getValue(), 1.0f);
}
} // namespace
