// Console fader cap size and travel, slot ticks, and the fader scale's mark
// positions; expected values worked out by hand from the drawing rules.
#include "controls/ConsoleFaderGeometry.h"
#include "controls/FaderScale.h"

#include <gtest/gtest.h>

namespace
{
constexpr float eps = 1.0e-3f;

TEST (ConsoleFader, CapSizeAndTravelOfA40By433Fader)
{
    struct Case
    {
        double widthMult;
        bool inset;
        double proportion;
        float capWidth, capTop;
    };
    // Slot max (7.2, 8) = 8; cap 0.15 * 433 = 64.95 long, 0.556 * 40 = 22.24 wide (x 0.682 = 15.16768).
    const Case cases[] = {
        { 1.0, false, 1.0, 22.24f, -32.475f },  // centre on the top: half the cap above the slot
        { 1.0, false, 0.0, 22.24f, 400.525f },  // 433 - 64.95 / 2
        { 1.0, false, 0.5, 22.24f, 184.025f },
        { 0.682, true, 1.0, 15.16768f, 0.0f },  // inside the slot: from 0 ...
        { 0.682, true, 0.0, 15.16768f, 368.05f }, // ... to 433 - 64.95
        { 0.682, true, 0.5, 15.16768f, 184.025f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mult " << c.widthMult << " inset " << c.inset << " p " << c.proportion);
        const auto f = razeve::consoleFaderGeometry (0, 40, 433, c.widthMult, c.inset, c.proportion);
        EXPECT_NEAR (f.slotWidth, 8.0f, eps);
        EXPECT_NEAR (f.centreX, 20.0f, eps);
        EXPECT_NEAR (f.capLength, 64.95f, eps);
        EXPECT_NEAR (f.capWidth, c.capWidth, eps);
        EXPECT_NEAR (f.capTop, c.capTop, eps);
        EXPECT_NEAR (f.capLeft, 20.0f - c.capWidth / 2.0f, eps);
    }
}

TEST (ConsoleFader, ShortAndWideFaders)
{
    // The editor's fader, 74 x 363: slot 0.18 * 74 = 13.32; cap 0.15 * 363 = 54.45 raised to 55.
    const auto editor = razeve::consoleFaderGeometry (0, 74, 363, 0.682, true, 0.0);
    EXPECT_NEAR (editor.slotWidth, 13.32f, eps);
    EXPECT_NEAR (editor.capLength, 55.0f, eps);
    EXPECT_NEAR (editor.capWidth, 28.06021f, eps); // 0.556 * 74 * 0.682
    EXPECT_NEAR (editor.capTop, 308.0f, eps);
    // The cap centres on the span the look-and-feel is given.
    EXPECT_NEAR (razeve::consoleFaderGeometry (10, 40, 433, 1.0, true, 0.0).centreX, 30.0f, eps);
    EXPECT_EQ (razeve::faderCapLength (200.0f), 55.0f);
    EXPECT_NEAR (razeve::faderCapLength (1000.0f), 150.0f, eps);
}

TEST (ConsoleFader, SlotTicksFollowTheTrack)
{
    // A 433 px slider hands 12 .. 421 to its look (12 px thumb indent): y = 12 + 409 (12 - dB) / 72.
    EXPECT_EQ (razeve::faderSlotTickY (12, 409, 12.0f), 12);
    EXPECT_EQ (razeve::faderSlotTickY (12, 409, 6.0f), 46);   // 46.08
    EXPECT_EQ (razeve::faderSlotTickY (12, 409, 0.0f), 80);   // 80.17
    EXPECT_EQ (razeve::faderSlotTickY (12, 409, -24.0f), 216); // 216.5
    EXPECT_EQ (razeve::faderSlotTickY (12, 409, -48.0f), 352); // 352.83
}

TEST (FaderScale, MarksFollowTheCapCentreOfA200PxFader)
{
    // Cap max (30, 55) = 55: the centre runs from 27.5 (top of the range) to 200 - 27.5.
    EXPECT_NEAR (kivlx::faderScaleMarkY (0.0f, 200.0f, 1.0, 0.0f), 27.5f, eps);
    EXPECT_NEAR (kivlx::faderScaleMarkY (0.0f, 200.0f, 0.0, 0.0f), 172.5f, eps);
    EXPECT_NEAR (kivlx::faderScaleMarkY (0.0f, 200.0f, 0.5, 0.0f), 100.0f, eps);
    EXPECT_NEAR (kivlx::faderScaleMarkY (0.0f, 200.0f, 0.78, 0.0f), 59.4f, eps); // 27.5 + 145 * 0.22
    // A scale placed 10 px above the fader sees every mark 10 px lower.
    EXPECT_NEAR (kivlx::faderScaleMarkY (132.0f, 200.0f, 1.0, 122.0f), 37.5f, eps);
    // The editor's 363 px fader: 27.5 .. 27.5 + 308.
    EXPECT_NEAR (kivlx::faderScaleMarkY (122.0f, 363.0f, 0.0, 122.0f), 335.5f, eps);
}

TEST (FaderScale, WithoutAFaderMarksSpreadOverTheScale)
{
    EXPECT_NEAR (kivlx::faderScaleMarkY (300.0f, 0.25), 225.0f, eps);
    EXPECT_NEAR (kivlx::faderScaleMarkY (300.0f, -0.2), 300.0f, eps);
    EXPECT_NEAR (kivlx::faderScaleMarkY (300.0f, 1.3), 0.0f, eps);
}

TEST (FaderScale, MarkTable)
{
    ASSERT_EQ (kivlx::faderScaleMarks.size(), 9u);
    EXPECT_EQ (kivlx::faderScaleMarks.front().db, 10.0f);
    EXPECT_EQ (juce::String (kivlx::faderScaleMarks[3].text), "5"); // -5 dB: no sign
    EXPECT_EQ (kivlx::faderScaleMarks.back().db, -60.0f);
    EXPECT_EQ (juce::String::fromUTF8 (kivlx::faderScaleMarks.back().text), juce::String::charToString ((juce::juce_wchar) 0x221e));
}
} // namespace
