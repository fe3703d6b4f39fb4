#pragma once

#include "dsp/strip/StripSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Takes the per-block snapshot of every parameter for the strips. The
// parameters' value atomics are looked up once at construction, so that the
// audio thread only loads them (a look-up by ID would build strings).
class StripSettingsReader
{
public:
    explicit StripSettingsReader (juce::AudioProcessorValueTreeState& parameters);

    StripSettings read() const noexcept;

private:
    // In the host's parameter order.
    enum Index
    {
        inGain, lineGain, phase, inLine, inPad, hpfHz, hpfOn, lpfHz, lpfOn,
        gateMode, gateThr, gateRange, gateRel, gateHyst, gateFast, gateInv, gateKey, gateThrPull,
        compOn, compThr, compRatio, compRel, compFast, compAuto, compThrPull, compMkp,
        eqOn, eqSidechain, eqPreDyn, loFreq, loGain, loShelf, loHiQ,
        m1Freq, m1Gain, m1Q, m2Freq, m2Gain, m2Q, hiFreq, hiGain, hiShelf, hiHiQ,
        fader, outTrim, linkMode,
        count
    };

    // The parameter's value limited to its range; a non-finite value (which
    // a host's bad automation can store) reads as the default.
    float value (Index index) const noexcept;
    bool isOn (Index index) const noexcept { return value (index) > 0.5f; }

    std::array<std::atomic<float>*, count> values {};
    std::array<float, count> lowest {}, highest {}, defaults {};
};
