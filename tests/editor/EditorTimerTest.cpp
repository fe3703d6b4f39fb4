// The editor's timer copies the processor's meter values into the meters and
// keeps the mode buttons in step with their parameters; clicks on the mode
// buttons step the parameters; some knobs print their own texts.
#include "EditorFixture.h"

namespace
{
using EditorTimer = EditorFixture;

// A meter box's lamp is its first child; the result of the dynamic_cast is dereferenced without a
// check, so it must be a LampMeter.
LXEditor::LampMeter& lampIn (juce::Component* box)
{
    return *dynamic_cast<LXEditor::LampMeter*> (box->getChildComponent (0));
}

TEST_F (EditorTimer, MetersFollowTheProcessor)
{
    // The bargraph is the first child of the lx_outMeter box.
    auto& outMeter = *dynamic_cast<razeve::LedBargraph*> (control ("lx_outMeter")->getChildComponent (0));
    auto& compLamp = lampIn (control ("lx_lcMeter3"));
    auto& gateLamp = lampIn (control ("lx_expMeter3"));
    // Both sections are switched on, since their lamps stay dark while a section is off.
    setParameter ("compOn", 1.0f);
    setParameter ("gateMode", 1.0f);

    // Gain reduction shows as a positive amount (-8 dB shows 8). The peak is held to +10 at the
    // top and -100 at the bottom (14 shows 10, -140 shows -100), and a reduction under 0.5 dB
    // lights nothing (-0.3 shows 0).
    const struct { float peakDb, compDb, gateDb, shownPeakDb, shownComp, shownGate; } cases[] = {
        { -6.0f, -8.0f, -20.0f, -6.0f, 8.0f, 20.0f },
        { 14.0f, -3.0f, 0.0f, 10.0f, 3.0f, 0.0f },       // peak limited to +10 dB
        { -140.0f, -0.3f, -0.2f, -100.0f, 0.0f, 0.0f },  // lamps ignore less than 0.5 dB
    };
    for (const auto& c : cases)
    {
        processor.outputPeakDb = c.peakDb;
        processor.compGainReductionDb = c.compDb;
        processor.gateGainReductionDb = c.gateDb;
        // tick runs the editor's timer once, copying the values set just above into the meters.
        tick();
        EXPECT_FLOAT_EQ (outMeter.levelDb, c.shownPeakDb);
        EXPECT_FLOAT_EQ (compLamp.value, c.shownComp);
        EXPECT_FLOAT_EQ (gateLamp.value, c.shownGate);
    }
}

TEST_F (EditorTimer, LampsStayDarkWhileTheirSectionIsOff)
{
    auto& compLamp = lampIn (control ("lx_lcMeter3"));
    auto& gateLamp = lampIn (control ("lx_expMeter3"));
    processor.compGainReductionDb = -12.0f;
    processor.gateGainReductionDb = -30.0f;
    // With both sections off the lamps show 0 despite 12 and 30 dB of reduction, and a gateMode of
    // 0 shows as OFF.
    setParameter ("compOn", 0.0f);
    setParameter ("gateMode", 0.0f);
    tick();
    EXPECT_EQ (compLamp.value, 0.0f);
    EXPECT_EQ (gateLamp.value, 0.0f);
    EXPECT_EQ (control<juce::Button> ("lx_gateGateB")->getButtonText(), "OFF");
}

TEST_F (EditorTimer, ModeButtonsStepTheirParametersAndShowTheirTexts)
{
    auto& gateButton = *control<juce::Button> ("lx_gateGateB");
    auto& linkButton = *control<juce::Button> ("lx_linkMode");
    auto& gateLamp = lampIn (control ("lx_expMeter3"));

    // Each click moves the gate mode on one step, OFF to EXP to GATE and back to OFF. While off,
    // the lamp keeps the EXP label and the button is not lit.
    const struct { const char* text; const char* lampLabel; bool lit; } gateSteps[] = {
        { "EXP", "EXP", true }, { "GATE", "GATE", true }, { "OFF", "EXP", false }, { "EXP", "EXP", true },
    };
    // The first tick brings the button's text in line with the parameter before any click.
    tick();
    EXPECT_EQ (gateButton.getButtonText(), "OFF");
    for (const auto& step : gateSteps)
    {
        // Calling onClick runs the click handler without a mouse; the tick after it shows the new
        // mode.
        gateButton.onClick();
        tick();
        EXPECT_EQ (gateButton.getButtonText(), step.text);
        EXPECT_EQ (gateLamp.label, step.lampLabel);
        EXPECT_EQ (gateButton.getToggleState(), step.lit);
    }

    // linkMode 0 shows DUAL and 1 shows STEREO, and each click swaps the two.
    EXPECT_EQ (linkButton.getButtonText(), "DUAL");
    linkButton.onClick();
    tick();
    EXPECT_EQ (linkButton.getButtonText(), "STEREO");
    EXPECT_EQ (parameter ("linkMode").getValue(), 1.0f);
    linkButton.onClick();
    tick();
    EXPECT_EQ (linkButton.getButtonText(), "DUAL");
    EXPECT_EQ (parameter ("linkMode").getValue(), 0.0f);
}

TEST_F (EditorTimer, ClickingAModeButtonDoesNotToggleIt)
{
    auto& gateButton = *control<juce::Button> ("lx_gateGateB");
    // The mode buttons' lit state is set by the timer from their parameters, so a click does not
    // toggle them; the compOn switch does toggle.
    EXPECT_FALSE (gateButton.getClickingTogglesState());
    EXPECT_FALSE (control<juce::Button> ("lx_linkMode")->getClickingTogglesState());
    EXPECT_TRUE (control<juce::Button> ("lx_compOn")->getClickingTogglesState());
}

TEST_F (EditorTimer, ThresholdAndReleaseKnobsPrintWhatTheyDo)
{
    auto& compThr = control<kivlx::KnobGroup> ("lx_compThr")->slider;
    auto& gateThr = control<kivlx::KnobGroup> ("lx_gateThr")->slider;
    auto& compRel = control<kivlx::KnobGroup> ("lx_compRel")->slider;
    EXPECT_EQ (compThr.getTextFromValue (5.0), "5.00");
    EXPECT_EQ (gateThr.getTextFromValue (-4.0), "-4.00");
    // With the pulls on, the thresholds print 20 dB lower for the compressor (5 shows -15.00) and
    // 30 dB lower for the gate (-4 shows -34.00).
    setParameter ("compThrPull", 1.0f);
    setParameter ("gateThrPull", 1.0f);
    EXPECT_EQ (compThr.getTextFromValue (5.0), "-15.00");
    EXPECT_EQ (gateThr.getTextFromValue (-4.0), "-34.00");
    EXPECT_EQ (compRel.getTextFromValue (2899.0), "2899.00");
    // Release values of 2900 and above print AUTO instead of a number.
    EXPECT_EQ (compRel.getTextFromValue (2900.0), "AUTO");
    EXPECT_EQ (compRel.getTextFromValue (3300.0), "AUTO");
    EXPECT_EQ (control<kivlx::KnobGroup> ("lx_m1Freq")->slider.getTextFromValue (580.0), "580.00");
}

TEST_F (EditorTimer, TheFaderAndKnobsMoveTheirParameters)
{
    auto& fader = *control<juce::Slider> ("lx_fader");
    // Synchronous notification makes the parameter take the new value before it is read on the
    // next line.
    fader.setValue (-10.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("fader")->load(), -10.0f, 1e-4f);
    auto& hpf = control<kivlx::KnobGroup> ("lx_hpfHz")->slider;
    hpf.setValue (150.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("hpfHz")->load(), 150.0f, 1e-3f);
    control<juce::Button> ("lx_hpfOn")->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("hpfOn")->load(), 1.0f);
}
} // namespace
