/*
 * Gives the audio thread a checked snapshot of the strip's parameters without any look-up by ID.
 * The constructor stores, for each Index, the pointer to the parameter's value atomic, its range
 * and its default, all in plain units. read() then does one atomic load per parameter through
 * value(), limits the result to the stored range, and fills a StripSettings. Switches count as on
 * above 0.5, and mode parameters are truncated to whole numbers.
 */
#include "StripSettingsReader.h"

#include "ParameterIds.h"

#include <algorithm>
#include <cmath>

StripSettingsReader::StripSettingsReader (juce::AudioProcessorValueTreeState& parameters)
{
    // The Index enumeration follows the host order, whose last entries are
    // the two meters that the strips do not read.
    static_assert (count + 2 == std::size (ParameterIds::inHostOrder));
    // Index i and inHostOrder[i] name the same parameter, so a reordering of either list silently
    // swaps values unless both change together.
    for (size_t i = 0; i < count; ++i)
    {
        const auto* id = ParameterIds::inHostOrder[i];
        values[i] = parameters.getRawParameterValue (id);
        const auto* parameter = parameters.getParameter (id);
        jassert (values[i] != nullptr && parameter != nullptr);
        // The raw value atomic holds plain units, so the range and the default are kept in plain
        // units too; the default is converted from its normalised 0 to 1 form.
        const auto& range = parameter->getNormalisableRange();
        lowest[i] = range.start;
        highest[i] = range.end;
        defaults[i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }
}

float StripSettingsReader::value (Index index) const noexcept
{
    // Example: with a range of -20 to 20, a stored 35 reads as 20. NaN or infinity reads as the
    // default, since std::clamp of a NaN would return the NaN.
    const float v = values[index]->load();
    return std::isfinite (v) ? std::clamp (v, lowest[index], highest[index]) : defaults[index];
}

StripSettings StripSettingsReader::read() const noexcept
{
    StripSettings s;
    s.inGain = value (inGain);
    s.lineGain = value (lineGain);
    s.phase = isOn (phase);
    // Inverted: lineSelected is true when the inLine switch is at 0.5 or below.
    s.lineSelected = ! isOn (inLine);
    s.inPad = isOn (inPad);
    s.hpfHz = value (hpfHz);
    s.hpfOn = isOn (hpfOn);
    s.lpfHz = value (lpfHz);
    s.lpfOn = isOn (lpfOn);
    // The cast truncates after clamping, so a stored 2.7 reads as mode 2.
    s.gateMode = static_cast<int32_t> (value (gateMode));
    s.gateThr = value (gateThr);
    s.gateRange = value (gateRange);
    s.gateRel = value (gateRel);
    s.gateHyst = value (gateHyst);
    s.gateFast = isOn (gateFast);
    s.gateInv = isOn (gateInv);
    s.gateKey = isOn (gateKey);
    s.gateThrPull = isOn (gateThrPull);
    s.compOn = isOn (compOn);
    s.compThr = value (compThr);
    s.compRatio = value (compRatio);
    s.compRel = value (compRel);
    // Each field is read by its Index, so the order of these assignments need not follow the
    // enumeration, where compMkp comes last among the compressor's entries.
    s.compMkp = value (compMkp);
    s.compFast = isOn (compFast);
    s.compAuto = isOn (compAuto);
    s.compThrPull = isOn (compThrPull);
    s.eqOn = isOn (eqOn);
    s.eqSidechain = isOn (eqSidechain);
    s.eqPreDyn = isOn (eqPreDyn);
    s.loFreq = value (loFreq);
    s.loGain = value (loGain);
    s.loShelf = isOn (loShelf);
    s.loHiQ = isOn (loHiQ);
    s.m1Freq = value (m1Freq);
    s.m1Gain = value (m1Gain);
    s.m1Q = value (m1Q);
    s.m2Freq = value (m2Freq);
    s.m2Gain = value (m2Gain);
    s.m2Q = value (m2Q);
    s.hiFreq = value (hiFreq);
    s.hiGain = value (hiGain);
    s.hiShelf = isOn (hiShelf);
    s.hiHiQ = isOn (hiHiQ);
    s.fader = value (fader);
    s.outTrim = value (outTrim);
    s.linkMode = static_cast<int32_t> (value (linkMode));
    return s;
}
