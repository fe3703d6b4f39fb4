/*
 * Checks the processor's parameter set against a table: the count, host order, ids, display names,
 * version hint and default values. It also checks how normalised values map to each parameter's
 * units and back, the text shown for values, the two gain-reduction meters, and how switches read
 * back. Each test fixture owns a fresh processor and converts through the parameter's own range,
 * so each case can be written in the parameter's units. The last two tests cover the processor's
 * identity (name, programs, MIDI, latency) and which bus layouts it accepts.
 */
#include "core/LXStripProcessor.h"
#include "core/MeterScale.h"

#include <gtest/gtest.h>

namespace
{
// Each row gives an id, the name shown to hosts, and a default in the parameter's own units.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float defaultValue;
};

// Host order, display names and defaults (in the parameter's own units).
const ExpectedParameter expectedParameters[] = {
    { "inGain", "Mic Gain", 20.0f }, { "lineGain", "Line Gain", 0.0f }, { "phase", "Phase Invert", 0.0f },
    { "inLine", "Mic/Line C/O", 0.0f }, { "inPad", "-15dB Pad", 0.0f }, { "hpfHz", "HPF", 31.5f },
    { "hpfOn", "HPF On", 0.0f }, { "lpfHz", "LPF", 18000.0f }, { "lpfOn", "LPF On", 0.0f },
    { "gateMode", "Gate Mode", 0.0f }, { "gateThr", "Gate Thr", -10.0f }, { "gateRange", "Gate Range", 40.0f },
    { "gateRel", "Gate Rel", 300.0f }, { "gateHyst", "Gate Hyst", 2.0f }, { "gateFast", "Gate Fast Atk", 0.0f },
    { "gateInv", "Gate Invert/Duck", 0.0f }, { "gateKey", "Gate Ext Key", 0.0f },
    { "gateThrPull", "Gate Thr Pull", 0.0f }, { "compOn", "Comp On", 0.0f }, { "compThr", "Comp Thr", 20.0f },
    { "compRatio", "Comp Ratio", 4.0f }, { "compRel", "Comp Rel", 300.0f }, { "compFast", "Comp Fast Atk", 0.0f },
    { "compAuto", "Comp Auto-Gain", 1.0f }, { "compThrPull", "Comp Thr Pull", 0.0f },
    { "compMkp", "Comp Makeup", 0.0f }, { "eqOn", "EQ On", 1.0f }, { "eqSidechain", "EQ to Sidechain", 0.0f },
    { "eqPreDyn", "EQ Pre-Dyn", 0.0f }, { "loFreq", "LF Freq", 100.0f }, { "loGain", "LF Gain", 0.0f },
    { "loShelf", "LF Shelf", 1.0f }, { "loHiQ", "LF Hi-Q", 0.0f }, { "m1Freq", "LMF Freq", 580.0f },
    { "m1Gain", "LMF Gain", 0.0f }, { "m1Q", "LMF Q", 1.0f }, { "m2Freq", "HMF Freq", 3600.0f },
    { "m2Gain", "HMF Gain", 0.0f }, { "m2Q", "HMF Q", 1.0f }, { "hiFreq", "HF Freq", 7000.0f },
    { "hiGain", "HF Gain", 0.0f }, { "hiShelf", "HF Shelf", 1.0f }, { "hiHiQ", "HF Hi-Q", 0.0f },
    { "fader", "Fader", 0.0f }, { "outTrim", "Output Trim", 0.0f }, { "linkMode", "Stereo Mode", 0.0f },
    { "grComp", "Comp Gain Reduction", 0.0f }, { "grGate", "Gate Gain Reduction", 0.0f },
    { "bypass", "Bypass", 0.0f }, // the host's bypass switch follows the 48
};

// Each TEST_F builds its own fixture, so every test starts from a processor at its defaults.
class ParameterSet : public testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    // convertFrom0to1 goes from a normalised position to the parameter's units, and convertTo0to1
    // goes the other way.
    float valueAt (const char* id, float normalised) { return parameter (id).convertFrom0to1 (normalised); }
    float normalisedOf (const char* id, float value) { return parameter (id).convertTo0to1 (value); }

    LXStripProcessor processor;
};
} // namespace

TEST_F (ParameterSet, OrderNamesAndDefaults)
{
    const auto& all = processor.getParameters();
    // There are 48 strip parameters plus the bypass at the end. The loop reads the table by
    // position, so the table must list exactly these 49 in host order.
    ASSERT_EQ (all.size(), 49);
    // The bypass parameter must be the same object the host sees last.
    EXPECT_EQ (processor.getBypassParameter(), all[48]);
    for (int i = 0; i < all.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        // Every parameter must be a ranged parameter. A failed cast stops this test at that index.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr) << expected.id;
        EXPECT_EQ (p->getParameterID(), expected.id) << "index " << i;
        EXPECT_EQ (p->getName (100), expected.name) << expected.id;
        EXPECT_EQ (p->getVersionHint(), 1) << expected.id;
        // The tolerance scales with the value's size and is never below 1e-4. For lpfHz at 18000
        // it is 1.8 Hz.
        EXPECT_NEAR (processor.parameters.getRawParameterValue (expected.id)->load(), expected.defaultValue,
                     1e-4f * std::max (1.0f, std::abs (expected.defaultValue)))
            << expected.id;
    }
}

TEST_F (ParameterSet, DefaultsAsNormalisedValues)
{
    // Defaults in normalised terms: the Mic Gain default of 20 sits at the bottom of its range,
    // the Comp Thr default of 20 at the top, the 0 dB fader at 0.78, and the Gate Thr default of
    // -10 at 1/3.
    const std::pair<const char*, float> cases[] = {
        { "inGain", 0.0f }, { "fader", 0.78f }, { "compRatio", 0.625f }, { "compThr", 1.0f }, { "gateThr", 1.0f / 3.0f },
    };
    for (const auto& [id, normalised] : cases)
        EXPECT_NEAR (parameter (id).getValue(), normalised, 1e-6f) << id;
}

TEST_F (ParameterSet, RangeConversionsBothWays)
{
    struct Case
    {
        const char* id;
        float normalised;
        float value;
    };
    const Case cases[] = {
        { "gateThr", 0.5f, -5.0f },          // midway between the marks at 1/3 and 2/3
        { "compRel", 0.975f, 3150.0f },      // inside the last, short segment
        { "hpfHz", 0.5f, 100.0f },           // centred range
        { "lpfHz", 0.5f, 12000.0f },
        { "m1Q", 0.5f, 2.0f },
        { "lineGain", 0.25f, -5.0f },        // linear
        { "inGain", 0.33f, 30.0f },          // "Mic Gain" fixed segments
        { "inGain", 0.44f, 35.0f },
        { "inGain", 0.685f, 45.0f },
        { "inGain", 0.91f, 60.0f },
        { "inGain", 1.0f, 70.0f },
        { "fader", 0.69f, -5.0f },
        { "fader", 0.0f, -60.0f },
        { "compRatio", 0.875f, 12.5f },
        { "gateRel", 0.75f, 1650.0f },
    };
    for (const auto& c : cases)
    {
        // Each case is checked both ways. The value tolerance grows with the value's size, while
        // the normalised side must match within 1e-5.
        EXPECT_NEAR (valueAt (c.id, c.normalised), c.value, 1e-3f * std::max (1.0f, std::abs (c.value))) << c.id << " at " << c.normalised;
        EXPECT_NEAR (normalisedOf (c.id, c.value), c.normalised, 1e-5f) << c.id << " of " << c.value;
    }
}

TEST_F (ParameterSet, ValueTexts)
{
    // getText takes a normalised position. Comp Thr at 1.0 is the top of its range and is shown
    // with two decimals.
    EXPECT_EQ (parameter ("compThr").getText (1.0f, 100), "20.00");
    EXPECT_EQ (parameter ("hpfHz").getText (0.5f, 100), "100.00");
    // On/off switches and choice parameters show names rather than numbers.
    EXPECT_EQ (parameter ("phase").getText (1.0f, 100), "On");
    EXPECT_EQ (parameter ("gateMode").getText (1.0f, 100), "Gate");
    EXPECT_EQ (parameter ("linkMode").getText (1.0f, 100), "Stereo");
    // Line Gain is linear, with 0.25 giving -5 as in the range test, so the text "5.00" parses to
    // 0.75.
    EXPECT_NEAR (parameter ("lineGain").getValueForText ("5.00"), 0.75f, 1e-6f);
}

TEST_F (ParameterSet, MeterParameters)
{
    for (const auto* id : { "grComp", "grGate" })
    {
        auto& meter = parameter (id);
        // Meters are not automatable and are not meta parameters.
        EXPECT_FALSE (meter.isAutomatable()) << id;
        EXPECT_FALSE (meter.isMetaParameter()) << id;
        // The texts follow a 1-minus-gain mapping. 0.5 is a gain of 0.5 (-6 dB), 0.9 is a gain of
        // 0.1 (-20 dB), and 1.0, a gain of zero, is shown as -99 dB.
        EXPECT_EQ (meter.getText (0.0f, 100), "0.0 dB") << id;
        EXPECT_EQ (meter.getText (0.5f, 100), "-6.0 dB") << id;
        EXPECT_EQ (meter.getText (1.0f, 100), "-99.0 dB") << id;
        EXPECT_EQ (meter.getText (0.9f, 100), "-20.0 dB") << id;
    }
    // These categories tell the host which meter is the compressor's and which is the gate's
    // reduction.
    EXPECT_EQ (parameter ("grComp").getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    EXPECT_EQ (parameter ("grGate").getCategory(), juce::AudioProcessorParameter::expanderGateGainReductionMeter);
}

// A host may set a switch to any normalised value (automation curves and
// validators do). The switch reads back as the position the value stands for,
// exactly 0 (off, below 0.5) or 1 (on, from 0.5 up), to the host and to the
// processing alike.
TEST_F (ParameterSet, SwitchesReadBackAsZeroOrOne)
{
    // The values lie on both sides of the 0.5 boundary and close to it.
    const std::pair<float, float> cases[] = {
        { 0.3755f, 0.0f }, { 0.0001f, 0.0f }, { 0.4999f, 0.0f }, { 0.5f, 1.0f }, { 0.62f, 1.0f }, { 0.9999f, 1.0f },
    };
    int switches = 0;
    for (auto* p : processor.getParameters())
    {
        // Only boolean parameters are switches, and every one of them is checked.
        if (! p->isBoolean())
            continue;
        ++switches;
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*p).getParameterID();
        for (const auto& [set, expected] : cases)
        {
            // Both the host-facing value and the raw value that processing reads must snap to the
            // switch position.
            p->setValueNotifyingHost (set);
            EXPECT_EQ (p->getValue(), expected) << id << " set to " << set;
            EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load(), expected) << id << " set to " << set;
        }
    }
    // 21 boolean parameters, the bypass among them.
    EXPECT_EQ (switches, 21); // the bypass is a switch too
}

TEST (Identity, NameProgramsAndMidi)
{
    LXStripProcessor processor;
    // A single program with a non-empty name, no MIDI either way, no tail and no latency.
    EXPECT_EQ (processor.getName(), "KIV LX Strip");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_FALSE (processor.getProgramName (0).isEmpty());
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (BusLayouts, MainInputMustEqualMainOutput)
{
    LXStripProcessor processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set input, output, sidechain;
        bool supported;
    };
    const Case cases[] = {
        { "mono/mono", Set::mono(), Set::mono(), Set::disabled(), true },
        { "stereo/stereo", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "stereo/stereo + key", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "mono/mono + stereo key", Set::mono(), Set::mono(), Set::stereo(), true },
        { "mono/stereo", Set::mono(), Set::stereo(), Set::disabled(), false },
        { "stereo/mono", Set::stereo(), Set::mono(), Set::disabled(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), Set::disabled(), false },
    };
    for (const auto& c : cases)
    {
        // Input bus 0 is the main input and bus 1 the side-chain. A layout is accepted only when
        // the main input equals the main output and that set is mono or stereo, whatever the key's
        // width.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported) << c.name;
    }
    // Two input buses, named "Input" and "Sidechain", with the side-chain off by default, and one
    // output bus named "Output".
    ASSERT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabledByDefault());
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}
