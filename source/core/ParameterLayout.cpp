/*
 * Builds the processor's parameter layout from small helpers that wrap JUCE's float, choice and
 * meter parameters and a SwitchParameter for on/off settings. Every parameter gets the same
 * version number. The order of the add calls sets the order the host sees, which
 * ParameterIds::inHostOrder mirrors, with bypass last. Each float's knob curve comes from a linear
 * range, a range skewed around a centre value, or a BreakpointRange.
 */
#include "BreakpointRange.h"
#include "LXStripProcessor.h"
#include "MeterScale.h"
#include "ParameterIds.h"
#include "SwitchParameter.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
namespace Ids = ParameterIds;
// This version goes into every ParameterID, so all parameters share one version.
constexpr int parameterVersion = 1;

juce::NormalisableRange<float> linear (float min, float max) { return { min, max }; }

// A linear range skewed so that `centre` sits at the middle of the knob travel.
juce::NormalisableRange<float> centred (float min, float max, float centre)
{
    // Setting the skew needs a centre strictly between the ends; otherwise the range stays linear.
    // For example, with 31.5 to 315 Hz and a centre of 100, half the knob travel reads 100 Hz.
    juce::NormalisableRange<float> range (min, max);
    if (min < centre && centre < max)
        range.setSkewForCentre (centre);
    return range;
}

void addFloat (Layout& layout, const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue)
{
    // Hosts show the bare number with two decimals and no unit, so 20 reads "20.00".
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [] (float value, int) { return juce::String (value, 2); });
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersion }, name, range,
                                                             defaultValue, attributes));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id, parameterVersion }, name, defaultValue));
}

void addChoice (Layout& layout, const char* id, const char* name, juce::StringArray choices)
{
    // Every choice starts at its first entry: Gate Mode at Off, Stereo Mode at Dual.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersion }, name, choices, 0));
}

// An output-only parameter through which the host shows gain reduction.
void addMeter (Layout& layout, const char* id, const char* name, juce::AudioProcessorParameter::Category category)
{
    // A value of 0 means no reduction. The category tells the host which kind of gain reduction
    // the meter shows. The meter is neither automatable nor a meta parameter, and its text comes
    // from the meter scale, so 0.5 reads "-6.0 dB".
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withCategory (category)
                          .withAutomatable (false)
                          .withMeta (false)
                          .withStringFromValueFunction ([] (float value, int) { return MeterScale::meterValueToText (value); });
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersion }, name,
                                                             linear (0.0f, 1.0f), 0.0f, attributes));
}
} // namespace

// Adding, removing or moving a call here shifts the index of every parameter after it, which must
// stay in step with ParameterIds::inHostOrder.
juce::AudioProcessorValueTreeState::ParameterLayout LXStripProcessor::createParameterLayout()
{
    using BreakpointRange::atSixths;
    using BreakpointRange::make;
    Layout layout;

    addFloat (layout, Ids::inGain, "Mic Gain", BreakpointRange::micGain(), 20.0f);
    addFloat (layout, Ids::lineGain, "Line Gain", linear (-10.0f, 10.0f), 0.0f);
    addBool (layout, Ids::phase, "Phase Invert", false);
    addBool (layout, Ids::inLine, "Mic/Line C/O", false);
    addBool (layout, Ids::inPad, "-15dB Pad", false);
    // Both filters start switched off, the high-pass at the bottom of its range and the low-pass
    // at the top.
    addFloat (layout, Ids::hpfHz, "HPF", centred (31.5f, 315.0f, 100.0f), 31.5f);
    addBool (layout, Ids::hpfOn, "HPF On", false);
    addFloat (layout, Ids::lpfHz, "LPF", centred (7500.0f, 18000.0f, 12000.0f), 18000.0f);
    addBool (layout, Ids::lpfOn, "LPF On", false);

    addChoice (layout, Ids::gateMode, "Gate Mode", { "Off", "Expander", "Gate" });
    addFloat (layout, Ids::gateThr, "Gate Thr", atSixths ({ -25.0f, -17.0f, -10.0f, 0.0f, 7.0f, 15.0f }), -10.0f);
    addFloat (layout, Ids::gateRange, "Gate Range", linear (0.0f, 50.0f), 40.0f);
    addFloat (layout, Ids::gateRel, "Gate Rel", make ({ { 0.0f, 30.0f }, { 0.5f, 300.0f }, { 1.0f, 3000.0f } }), 300.0f);
    addFloat (layout, Ids::gateHyst, "Gate Hyst", atSixths ({ 0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 25.0f }), 2.0f);
    addBool (layout, Ids::gateFast, "Gate Fast Atk", false);
    addBool (layout, Ids::gateInv, "Gate Invert/Duck", false);
    addBool (layout, Ids::gateKey, "Gate Ext Key", false);
    addBool (layout, Ids::gateThrPull, "Gate Thr Pull", false);

    addBool (layout, Ids::compOn, "Comp On", false);
    addFloat (layout, Ids::compThr, "Comp Thr", atSixths ({ -10.0f, -4.0f, 2.0f, 8.0f, 14.0f, 20.0f }), 20.0f);
    addFloat (layout, Ids::compRatio, "Comp Ratio",
              make ({ { 0.0f, 1.0f }, { 0.25f, 2.0f }, { 0.5f, 3.0f }, { 0.75f, 5.0f }, { 1.0f, 20.0f } }), 4.0f);
    addFloat (layout, Ids::compRel, "Comp Rel",
              make ({ { 0.0f, 30.0f }, { 0.5f, 300.0f }, { 0.95f, 3000.0f }, { 1.0f, 3300.0f } }), 300.0f);
    addBool (layout, Ids::compFast, "Comp Fast Atk", false);
    // Auto-gain and the EQ start switched on, unlike the other switches.
    addBool (layout, Ids::compAuto, "Comp Auto-Gain", true);
    addBool (layout, Ids::compThrPull, "Comp Thr Pull", false);
    addFloat (layout, Ids::compMkp, "Comp Makeup", atSixths ({ 0.0f, 6.0f, 12.0f, 18.0f, 24.0f, 30.0f }), 0.0f);

    addBool (layout, Ids::eqOn, "EQ On", true);
    addBool (layout, Ids::eqSidechain, "EQ to Sidechain", false);
    addBool (layout, Ids::eqPreDyn, "EQ Pre-Dyn", false);
    addFloat (layout, Ids::loFreq, "LF Freq", atSixths ({ 33.0f, 63.0f, 100.0f, 150.0f, 240.0f, 370.0f }), 100.0f);
    addFloat (layout, Ids::loGain, "LF Gain", linear (-18.0f, 18.0f), 0.0f);
    addBool (layout, Ids::loShelf, "LF Shelf", true);
    addBool (layout, Ids::loHiQ, "LF Hi-Q", false);
    addFloat (layout, Ids::m1Freq, "LMF Freq", atSixths ({ 190.0f, 360.0f, 580.0f, 870.0f, 1400.0f, 2000.0f }), 580.0f);
    addFloat (layout, Ids::m1Gain, "LMF Gain", linear (-18.0f, 18.0f), 0.0f);
    // The middle of the knob reads 2, so the default Q of 1 sits below the middle.
    addFloat (layout, Ids::m1Q, "LMF Q", centred (0.3f, 9.0f, 2.0f), 1.0f);
    addFloat (layout, Ids::m2Freq, "HMF Freq", atSixths ({ 800.0f, 1400.0f, 2300.0f, 3600.0f, 5600.0f, 8700.0f }), 3600.0f);
    addFloat (layout, Ids::m2Gain, "HMF Gain", linear (-18.0f, 18.0f), 0.0f);
    addFloat (layout, Ids::m2Q, "HMF Q", centred (0.3f, 9.0f, 2.0f), 1.0f);
    addFloat (layout, Ids::hiFreq, "HF Freq", atSixths ({ 1500.0f, 3000.0f, 4700.0f, 7000.0f, 11000.0f, 17000.0f }), 7000.0f);
    addFloat (layout, Ids::hiGain, "HF Gain", linear (-18.0f, 18.0f), 0.0f);
    addBool (layout, Ids::hiShelf, "HF Shelf", true);
    addBool (layout, Ids::hiHiQ, "HF Hi-Q", false);

    // The fader defaults to 0 dB.
    addFloat (layout, Ids::fader, "Fader",
              make ({ { 0.0f, -60.0f }, { 0.18f, -40.0f }, { 0.3f, -30.0f }, { 0.44f, -20.0f }, { 0.6f, -10.0f }, { 0.78f, 0.0f }, { 1.0f, 10.0f } }),
              0.0f);
    addFloat (layout, Ids::outTrim, "Output Trim", linear (-20.0f, 20.0f), 0.0f);
    addChoice (layout, Ids::linkMode, "Stereo Mode", { "Dual", "Stereo" });

    // These go after the 46 settings, so a host meter never takes the index of a control.
    addMeter (layout, Ids::grComp, "Comp Gain Reduction",
              juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    addMeter (layout, Ids::grGate, "Gate Gain Reduction",
              juce::AudioProcessorParameter::expanderGateGainReductionMeter);

    // Added last, after the 48 IDs; getBypassParameter hands this same parameter to the host.
    addBool (layout, Ids::bypass, "Bypass", false);
    return layout;
}
