#pragma once

#include <cstdint>

// One block's worth of every parameter value, in the units the strip works in:
// gains, thresholds and ranges in dB, frequencies in Hz, times in ms.
// Filled once per block by the processor and shared by both strips.
struct StripSettings
{
    float inGain = 20.0f;
    float lineGain = 0.0f;
    bool phase = false;
    bool lineSelected = true; // true selects the line path, false the microphone path
    bool inPad = false;
    float hpfHz = 31.5f;
    bool hpfOn = false;
    float lpfHz = 18000.0f;
    bool lpfOn = false;
    int32_t gateMode = 0; // 0 off, 1 expander, 2 gate
    float gateThr = -10.0f;
    float gateRange = 40.0f;
    float gateRel = 300.0f;
    float gateHyst = 2.0f;
    bool gateFast = false;
    bool gateInv = false;
    bool gateKey = false;
    bool gateThrPull = false;
    bool compOn = false;
    float compThr = 20.0f;
    float compRatio = 4.0f;
    float compRel = 300.0f;
    float compMkp = 0.0f;
    bool compFast = false;
    bool compAuto = true;
    bool compThrPull = false;
    bool eqOn = true;
    bool eqSidechain = false;
    bool eqPreDyn = false;
    float loFreq = 100.0f;
    float loGain = 0.0f;
    bool loShelf = true;
    bool loHiQ = false;
    float m1Freq = 580.0f, m1Gain = 0.0f, m1Q = 1.0f;
    float m2Freq = 3600.0f, m2Gain = 0.0f, m2Q = 1.0f;
    float hiFreq = 7000.0f, hiGain = 0.0f;
    bool hiShelf = true;
    bool hiHiQ = false;
    float fader = 0.0f;
    float outTrim = 0.0f;
    int32_t linkMode = 0; // 0 dual, 1 stereo

    bool operator== (const StripSettings&) const = default;
};
