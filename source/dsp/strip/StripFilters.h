#pragma once

#include "Biquad.h"

// The channel's switchable 12 dB/octave Butterworth high-pass and low-pass.
// Coefficients change once per block; a section switched in starts from
// silence, while a frequency change keeps its state so that it does not click.
struct StripFilters
{
    void prepare (double newSampleRate) noexcept;

    // Block-rate settings. Switching a section in clears its state first.
    void setHighPass (float frequencyHz, bool on) noexcept;
    void setLowPass (float frequencyHz, bool on) noexcept;

    // Recomputes both sections from the current frequencies; states stay.
    void updateCoefficients() noexcept;
    void designButterworth (Biquad& section, double frequencyHz, bool isHighPass) const noexcept;

    // Runs the high-pass and then the low-pass, each only while switched in.
    float processSample (float x) noexcept
    {
        if (hpfOn)
            x = static_cast<float> (highPass.process (x));
        if (lpfOn)
            x = static_cast<float> (lowPass.process (x));
        return x;
    }

    double sampleRate = 48000.0;
    float hpfHz = 31.5f;
    float lpfHz = 18000.0f;
    bool hpfOn = false;
    bool lpfOn = false;
    Biquad highPass;
    Biquad lowPass;
};
