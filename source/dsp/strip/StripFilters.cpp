/*
 * Keeps the strip's two second-order Butterworth sections: prepare and each set call clear states
 * where needed, then redesign both sections from the stored frequencies, clamped to design limits
 * and kept below Nyquist.
 */
#include "StripFilters.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Design limits, a little wider than the knobs' ranges.
constexpr double highPassMinHz = 20.0, highPassMaxHz = 320.0;
constexpr double lowPassMinHz = 6000.0, lowPassMaxHz = 19000.0;
// Keeps the corner below Nyquist at low host rates.
constexpr double maxCornerOverRate = 0.49;
constexpr double butterworthQ = 0.70710678; // 1 / sqrt(2)
} // namespace

void StripFilters::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    highPass.clear();
    lowPass.clear();
    updateCoefficients();
}

void StripFilters::setHighPass (float frequencyHz, bool on) noexcept
{
    // Only an off-to-on switch clears, so a section already running keeps its state across
    // frequency changes.
    if (on && ! hpfOn)
        highPass.clear();
    hpfHz = frequencyHz;
    hpfOn = on;
    updateCoefficients();
}

void StripFilters::setLowPass (float frequencyHz, bool on) noexcept
{
    if (on && ! lpfOn)
        lowPass.clear();
    lpfHz = frequencyHz;
    lpfOn = on;
    updateCoefficients();
}

void StripFilters::updateCoefficients() noexcept
{
    // Both sections are designed even while off, so one switched in finds current coefficients; 10
    // Hz is clamped to 20 Hz.
    designButterworth (highPass, std::clamp (static_cast<double> (hpfHz), highPassMinHz, highPassMaxHz), true);
    designButterworth (lowPass, std::clamp (static_cast<double> (lpfHz), lowPassMinHz, lowPassMaxHz), false);
}

// Bilinear-transform Butterworth section (Q = 1/sqrt 2), normalised by a0.
void StripFilters::designButterworth (Biquad& section, double frequencyHz, bool isHighPass) const noexcept
{
    // At a 32 kHz host rate a 19000 Hz low-pass corner becomes 0.49 × 32000 = 15680 Hz.
    const double w = dsp::twoPi * std::min (frequencyHz, maxCornerOverRate * sampleRate) / sampleRate;
    const double cs = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * butterworthQ);
    const double a0 = 1.0 + alpha;

    // The poles are the same for high-pass and low-pass.
    section.a1 = -2.0 * cs / a0;
    section.a2 = (1.0 - alpha) / a0;
    if (isHighPass)
    {
        // Here b1 = -2·b0 and b2 = b0, so b0 + b1 + b2 = 0 and the gain at DC is zero.
        section.b0 = (1.0 + cs) / 2.0 / a0;
        section.b1 = -(1.0 + cs) / a0;
    }
    else
    {
        // Here b1 = 2·b0, so b0 - b1 + b2 = 0 and the gain at Nyquist is zero.
        section.b0 = (1.0 - cs) / 2.0 / a0;
        section.b1 = (1.0 - cs) / a0;
    }
    section.b2 = section.b0;
}
