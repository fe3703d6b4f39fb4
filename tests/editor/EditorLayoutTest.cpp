// Where the editor puts its controls and how large its window is. The expected
// rectangles are worked out by hand from the factory layout: a knob group is
// 88 x 84 and centred on its row, a switch takes its row's position at 46 x 17,
// and ids without a row take the fallback the control map gives them.
#include "EditorFixture.h"
#include "controls/DesignSettings.h"

namespace
{
struct ExpectedPlace
{
    const char* layoutId;
    juce::Rectangle<int> bounds;
};

const ExpectedPlace factoryPlaces[] = {
    // Knob groups centred on their rows: (x + w/2 - 44, y + h/2 - 42).
    { "lx_compThr", { 60, 232, 88, 84 } },   // row 61, 233, 86, 82
    { "lx_hiFreq", { 159, 134, 88, 84 } },   // row 159, 134, 88, 84
    { "lx_lineGain", { 5, 6, 88, 84 } },     // row 6, 7, 86, 82
    { "lx_m1Q", { 219, 300, 88, 84 } },      // row 220, 301, 86, 82
    { "lx_outTrim", { 346, 22, 88, 84 } },   // row 347, 23, 86, 82
    // Switches at their rows' positions.
    { "lx_compOn", { 57, 133, 46, 17 } },
    { "lx_phase", { 8, 98, 46, 17 } },
    { "lx_gateGateB", { 8, 152, 46, 17 } },
    { "lx_loShelf", { 242, 428, 46, 17 } },
    // Ids without a row: the control map's fallbacks.
    { "lx_eqPreDyn", { 57, 152, 46, 17 } },
    { "lx_eqSidechain", { 184, 496, 46, 17 } },
    { "lx_compThrPull", { 128, 283, 11, 11 } },
    { "lx_gateThrPull", { 12, 271, 11, 11 } },
    { "lx_linkMode", { 56, 514, 46, 17 } },
    { "lx_lcMeter3", { 6, 462, 144, 22 } },
    { "lx_expMeter3", { 6, 488, 144, 22 } },
    { "lx_capInput", { 24, 10, 110, 14 } },
    { "lx_capOut", { 336, 10, 110, 14 } },
    // Whole rectangles from their rows.
    { "lx_capDyn", { 14, 118, 130, 14 } },
    { "lx_capEq", { 171, 118, 130, 16 } },
    { "lx_outMeter", { 430, 58, 30, 457 } },
    // Fader and scale trimmed to the meter: span 515 - 92 = 423, inset 30.
    { "lx_fader", { 353, 122, 74, 363 } },
    { "lx_faderScale4", { 344, 122, 32, 363 } },
};

using EditorLayout = EditorFixture;

TEST_F (EditorLayout, EveryControlSitsAtItsFactoryPlace)
{
    for (const auto& expected : factoryPlaces)
    {
        auto* component = control (expected.layoutId);
        ASSERT_NE (component, nullptr) << expected.layoutId;
        EXPECT_EQ (component->getBounds(), expected.bounds) << expected.layoutId;
    }
}

TEST_F (EditorLayout, MakesEveryKnobSwitchAndModeButton)
{
    const char* knobs[] = { "lineGain", "inGain", "compThr", "compRatio", "compRel", "compMkp", "gateThr", "gateRange",
                            "gateRel", "gateHyst", "lpfHz", "hpfHz", "hiGain", "hiFreq", "m2Gain", "m2Freq", "m2Q",
                            "m1Gain", "m1Freq", "m1Q", "loGain", "loFreq", "outTrim" };
    for (const auto* id : knobs)
    {
        auto* group = control<kivlx::KnobGroup> (juce::String ("lx_") + id);
        ASSERT_NE (group, nullptr) << id;
        EXPECT_NE (group->attachment, nullptr) << id;
    }
    const char* switches[] = { "phase", "inLine", "inPad", "compOn", "compFast", "compAuto", "compThrPull", "eqPreDyn",
                               "gateFast", "gateInv", "gateKey", "gateThrPull", "lpfOn", "hpfOn", "eqOn", "eqSidechain",
                               "hiShelf", "hiHiQ", "loShelf", "loHiQ" };
    for (const auto* id : switches)
        EXPECT_NE (control<kivlx::LxButton> (juce::String ("lx_") + id), nullptr) << id;
    EXPECT_NE (control<kivlx::LxButton> ("lx_gateGateB"), nullptr);
    EXPECT_NE (control<kivlx::LxButton> ("lx_linkMode"), nullptr);
}

TEST_F (EditorLayout, KnobCaptionsSitWhereTheirRowsSay)
{
    // lx_compThr_n is (0, 12, 86, 12); lx_hiGain_n has no row: the top of the group.
    EXPECT_EQ (control<kivlx::KnobGroup> ("lx_compThr")->nameLabel.getBounds(), juce::Rectangle<int> (0, 12, 86, 12));
    EXPECT_EQ (control<kivlx::KnobGroup> ("lx_hiGain")->nameLabel.getBounds(), juce::Rectangle<int> (0, 0, 88, 12));
}

TEST_F (EditorLayout, TheKnobsThatTurnBackwardsAreDraggedBackwards)
{
    for (const auto* id : { "lx_compThr", "lx_lpfHz" })
        EXPECT_TRUE (control<kivlx::KnobGroup> (id)->slider.invertDrag) << id;
    for (const auto* id : { "lx_gateThr", "lx_hpfHz", "lx_compRatio" })
        EXPECT_FALSE (control<kivlx::KnobGroup> (id)->slider.invertDrag) << id;
}

TEST_F (EditorLayout, FiveWindowSizes)
{
    // Halves round to the even neighbour: 587.5 -> 588, 822.5 -> 822.
    const struct { float scale; int width, height; } sizes[] = {
        { 1.0f, 470, 550 }, { 1.25f, 588, 688 }, { 1.5f, 705, 825 }, { 1.75f, 822, 962 }, { 2.0f, 940, 1100 },
        { 0.5f, 470, 550 }, { 3.0f, 940, 1100 }, { std::numeric_limits<float>::quiet_NaN(), 470, 550 },
    };
    for (const auto& size : sizes)
    {
        editor->applyScale (size.scale);
        EXPECT_EQ (editor->getWidth(), size.width) << size.scale;
        EXPECT_EQ (editor->getHeight(), size.height) << size.scale;
        EXPECT_EQ (processor.guiScale.load(), juce::jlimit (1.0f, 2.0f, std::isfinite (size.scale) ? size.scale : 1.0f));
    }
}

TEST_F (EditorLayout, ChildrenScaleWithTheWindow)
{
    editor->applyScale (2.0f);
    auto* knob = control ("lx_compThr");
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (60, 232, 88, 84));
    EXPECT_EQ (editor->getLocalArea (knob, knob->getLocalBounds()), juce::Rectangle<int> (120, 464, 176, 168));
}

TEST_F (EditorLayout, ZeroOrOddHostSizesNeitherCrashNorDistortTheFrame)
{
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (500, 550), juce::Point<int> (4000, 300) })
    {
        editor->setSize (size.x, size.y);
        juce::Image image (juce::Image::RGB, 64, 64, true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    editor->applyScale (1.0f);
    EXPECT_EQ (editor->getWidth(), 470);
    EXPECT_EQ (control ("lx_compThr")->getTransform(), juce::AffineTransform::scale (1.0f));
}
} // namespace

namespace
{
// The user's layout file moves a knob group by its centre only (the group
// stays 88 x 84) and a switch by its position only (it stays 46 x 17).
class StoredLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        layoutFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (layoutFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                 "  <VALUE name=\"layout_lx_compThr\" val=\"10,20,86,82\"/>\n"
                                                 "  <VALUE name=\"layout_lx_gateThr\" val=\"0,0,200,100\"/>\n"
                                                 "  <VALUE name=\"layout_lx_compOn\" val=\"30,40,200,100\"/>\n"
                                                 "</PROPERTIES>\n"));
        razeve::DesignSettings::getInstance().reloadLayoutFile();
    }
    void TearDown() override
    {
        layoutFile.deleteFile();
        razeve::DesignSettings::getInstance().reloadLayoutFile();
    }

    const juce::File layoutFile = razeve::DesignSettings::layoutFilePlace().current;
};

TEST_F (StoredLayout, MovesKnobGroupsByTheirCentreAndSwitchesByTheirPosition)
{
    LXStripProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Centre (10 + 43, 20 + 41) and (100, 50): the groups start 44 and 42 before it.
    EXPECT_EQ (editor->findChildWithID ("lx_compThr")->getBounds(), juce::Rectangle<int> (9, 19, 88, 84));
    EXPECT_EQ (editor->findChildWithID ("lx_gateThr")->getBounds(), juce::Rectangle<int> (56, 8, 88, 84));
    EXPECT_EQ (editor->findChildWithID ("lx_compOn")->getBounds(), juce::Rectangle<int> (30, 40, 46, 17));
    // Everything else stays where the factory layout puts it.
    EXPECT_EQ (editor->findChildWithID ("lx_compRatio")->getBounds(), juce::Rectangle<int> (60, 298, 88, 84));
    EXPECT_EQ (dynamic_cast<kivlx::KnobGroup*> (editor->findChildWithID ("lx_compThr"))->nameLabel.getBounds(), juce::Rectangle<int> (0, 12, 86, 12));
}
} // namespace
