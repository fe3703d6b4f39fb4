#pragma once

#include "StripSettings.h"

#include <cstdint>

// Compressor and gate/expander gain computer of one strip. Turns the detector
// signal into a gain change in dB; the strip applies it. The compressor has a
// program-dependent attack, a 6 dB soft knee and an optional automatic
// release; the gate/expander has hysteresis, a range limit and a ducking mode.
class StripDynamics
{
public:
    void prepare (double newSampleRate) noexcept;
    void update (const StripSettings& s) noexcept;

    // Total gain change in dB (compressor plus gate/expander, <= 0); also
    // leaves the two parts to be read below.
    float processSample (float detector) noexcept { return processLevel (detectorLevelDb (detector)); }
    // The same for the detector's level in dBFS, which holds no state and so
    // can be worked out ahead for a run of samples.
    float processLevel (float levelDb) noexcept;
    static float detectorLevelDb (float detector) noexcept;

    // The compressor part for a detector level in dBFS, dB (<= 0). Advances
    // the compressor's envelopes by one sample.
    float compressorGain (float levelDb) noexcept;

    // The last sample's gain changes as the meters and the stereo link read
    // them, dB: 0 while that section is off, whatever its last value.
    float activeCompGainDb() const noexcept { return compOn ? compGainDb : 0.0f; }
    float activeGateGainDb() const noexcept { return gateMode != 0 ? gateOutDb : 0.0f; }

    // The state as it stands, dB: the last sample's gain changes (whether or
    // not the section is on) and the envelopes that feed them.
    float compressorDb() const noexcept { return compGainDb; }
    float gateDb() const noexcept { return gateOutDb; }
    float compressorEnvelopeDb() const noexcept { return compSlowEnvDb; }
    float gateEnvelopeDb() const noexcept { return gateEnvDb; }
    bool gateIsOpen() const noexcept { return gateOpen; }

private:
    float gateGain (float levelDb) noexcept;
    float smoothingCoeff (double timeMs) const noexcept;
    // smoothingCoeff for the time constants that follow the program, which
    // change from sample to sample.
    float programCoeff (double timeMs) noexcept;

    double sampleRate = 48000.0;
    bool compOn = false;
    bool compFast = false;
    float compThresholdDb = -20.0f;
    float compRatio = 4.0f;
    float compReleaseMs = 300.0f; // 2900 and above selects the automatic release
    float compSlowEnvDb = -120.0f; // level envelope that feeds the gain computer
    float compFastEnvDb = -120.0f; // peak envelope that steers the attack time
    float compGainDb = 0.0f;       // compressor gain change of the last sample, dB
    int32_t gateMode = 0;          // 0 off, 1 expander, 2 gate
    bool gateFast = false;
    bool gateInvert = false;
    bool gateOpen = false;
    float gateThresholdDb = -30.0f;  // opening threshold, dBFS
    float gateRangeDb = 40.0f;       // largest attenuation, dB
    float gateReleaseMs = 300.0f;
    float gateHysteresisDb = 2.0f;   // closing threshold below the opening one
    float gateEnvDb = -120.0f;
    float gateGainDb = 0.0f;         // smoothed gate/expander gain, dB
    float gateOutDb = 0.0f;          // gate/expander gain change of the last sample, dB

    // Coefficients of the fixed time constants, set in prepare and update.
    float fastAttackCoeff = 1.0f, peakReleaseCoeff = 1.0f;
    float compFixedReleaseCoeff = 1.0f;
    float gateAttackCoeff = 1.0f, gateEnvReleaseCoeff = 1.0f, gateReleaseCoeff = 1.0f;
    double lastProgramTimeMs = -1.0; // no time yet
    float lastProgramCoeff = 1.0f;
};
