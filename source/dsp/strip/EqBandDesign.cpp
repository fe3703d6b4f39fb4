/*
 * Turns one equaliser band's settings into the five a0-normalised coefficients of a biquad
 * section. designEqBand writes an identity section for a near-zero gain, otherwise narrows Q with
 * the gain. Bells then try the prescribed-Nyquist-gain design, then the magnitude-matched fit,
 * then the cookbook formulas; shelves go straight to the cookbook. Each matched design returns
 * false without storing when a square root would take a negative, a divisor is zero or a
 * coefficient is not finite, so the next design takes over. All design frequencies are capped at
 * 0.49 of the sample rate.
 */
#include "EqBandDesign.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
using dsp::twoPi;
constexpr double passThroughBelowDb = 0.001;
constexpr double minimumQ = 0.2;
// Example: 9 dB with proportionalQ 1 and q 1 gives an effective Q of (9 * 1 / 18 + 1) * 1 = 1.5.
constexpr double fullProportionalGainDb = 18.0; // gain at which Q grows by the full proportional amount
// At 48 kHz the cap is 23520 Hz, which keeps the tangents of half the design angle finite.
constexpr double highestDesignFraction = 0.49;  // design frequencies stay below Nyquist
constexpr double degenerateLimit = 1e-18;

double dbToAmplitude (double db) noexcept { return std::pow (10.0, db / 20.0); }

bool allFinite (double b0, double b1, double b2, double a1, double a2) noexcept
{
    return std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2) && std::isfinite (a1) && std::isfinite (a2);
}

void store (Biquad& section, double b0, double b1, double b2, double a1, double a2) noexcept
{
    section.b0 = b0;
    section.b1 = b1;
    section.b2 = b2;
    section.a1 = a1;
    section.a2 = a2;
}
} // namespace

void designEqBand (Biquad& section, const EqBand& band, double sampleRate, float proportionalQ) noexcept
{
    const double gainDb = band.gainDb;
    // Gains under 0.001 dB store b0 = 1 with everything else 0, an exact pass-through.
    if (std::abs (gainDb) < passThroughBelowDb)
    {
        store (section, 1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }

    // Bands narrow as they boost or cut harder, as the console's do.
    const double effectiveQ = std::max (minimumQ, (std::abs (gainDb) * proportionalQ / fullProportionalGainDb + 1.0) * band.q);

    // The || short-circuits: the fallback runs only when the first design rejects, and the
    // cookbook only when both reject or the band is not a bell.
    if (band.type == EqBandType::Peak
        && (designMatchedPeak (section, band.freqHz, gainDb, effectiveQ, sampleRate)
            || designMatchedPeakFallback (section, band.freqHz, gainDb, effectiveQ, sampleRate)))
        return;

    designCookbookBand (section, band.type, band.freqHz, gainDb, effectiveQ, sampleRate);
}

bool designMatchedPeak (Biquad& section, double frequencyHz, double gainDb, double q, double sampleRate) noexcept
{
    const double g = dbToAmplitude (gainDb);
    const double sqrtG = std::sqrt (g);
    const double f = std::min (highestDesignFraction * sampleRate, frequencyHz);

    // Gain of the analog bell at the Nyquist frequency, which the digital
    // filter is made to reproduce instead of the bilinear transform's 0 dB.
    const double r = (0.5 * sampleRate) / f;
    // r is Nyquist over the centre frequency; for example 12 kHz at 48 kHz gives r = 2.
    const double oneMinusR2 = 1.0 - r * r;
    const double numerator = (r * sqrtG / q) * (r * sqrtG / q) + oneMinusR2 * oneMinusR2;
    const double denominator = (r / (sqrtG * q)) * (r / (sqrtG * q)) + oneMinusR2 * oneMinusR2;
    // g1 is the analog bell's magnitude at Nyquist, which the digital response is made to match
    // there.
    const double g1 = std::sqrt (numerator / denominator);

    // Reference gain 1; the bandwidth is measured where the gain is sqrt(G).
    const double f00 = g - 1.0;
    const double f11 = g - g1 * g1;
    const double g00 = g * g - 1.0;
    const double g11 = g * g - g1 * g1;
    // Both are zero only at g = 1, which designEqBand prevents, but direct callers can pass 0 dB.
    if (f11 == 0.0 || g00 == 0.0)
        return false;
    const double u = f00 / f11;
    const double v = g11 / g00;
    // u and v go under square roots below, so they must be positive.
    if (u <= 0.0 || v <= 0.0)
        return false;

    const double w0 = twoPi * f / sampleRate;
    const double tanHalf = std::tan (0.5 * w0);
    const double w2 = std::sqrt (v) * tanHalf * tanHalf;
    const double dw = (1.0 + std::sqrt (u) * w2) * std::tan (w0 / (2.0 * q));

    const double p = f00 * f11;
    const double t = g11 * g00;
    if (p < 0.0 || t < 0.0)
        return false;
    // fNorm divides both squared terms below, and it is zero at g = 1.
    const double fNorm = std::abs (g * g - g);
    if (fNorm < degenerateLimit)
        return false;

    const double d = 2.0 * w2 * (std::abs (g * g - g1) - std::sqrt (t));
    const double c = std::abs (f11) * dw * dw - 2.0 * w2 * (std::abs (g - g1) - std::sqrt (p));
    if (c + d < 0.0)
        return false;
    const double aa = std::sqrt ((c + d) / fNorm);
    const double bSquared = (g * d + g * g * c) / fNorm;
    if (bSquared < 0.0)
        return false;
    const double bb = std::sqrt (bSquared);

    // m is the unnormalised a0, so dividing by it leaves a0 = 1.
    const double m = 1.0 + w2 + aa;
    if (std::abs (m) < degenerateLimit)
        return false;

    const double b0 = (g1 + w2 + bb) / m;
    const double b1 = -2.0 * (g1 - w2) / m;
    const double b2 = (g1 + w2 - bb) / m;
    const double a1 = -2.0 * (1.0 - w2) / m;
    const double a2 = (1.0 + w2 - aa) / m;
    if (! allFinite (b0, b1, b2, a1, a2))
        return false;
    store (section, b0, b1, b2, a1, a2);
    return true;
}

bool designMatchedPeakFallback (Biquad& section, double frequencyHz, double gainDb, double q, double sampleRate) noexcept
{
    const double g = dbToAmplitude (gainDb);
    const double w0 = twoPi * std::min (highestDesignFraction * sampleRate, frequencyHz) / sampleRate;
    // Damping of the analog bell's poles. Example: g = 4 (about 12 dB) with q = 1 gives zeta =
    // 0.25, so the underdamped cos branch is used.
    const double zeta = 1.0 / (2.0 * std::sqrt (g) * q);

    // Poles by impulse invariance: the analog poles' decay and ringing exactly.
    const double decay = std::exp (-zeta * w0);
    const double a1 = zeta <= 1.0 ? -2.0 * decay * std::cos (std::sqrt (1.0 - zeta * zeta) * w0)
                                  : -2.0 * decay * std::cosh (std::sqrt (zeta * zeta - 1.0) * w0);
    const double a2 = std::exp (-2.0 * zeta * w0);

    // p1 is sin²(w0/2). It vanishes at very low design frequencies, and the fit divides by its
    // square.
    const double p1 = std::sin (0.5 * w0) * std::sin (0.5 * w0);
    if (p1 < 1e-12)
        return false;
    const double p0 = 1.0 - p1;
    const double p2 = 4.0 * p0 * p1;

    // Squared magnitudes in the phi basis of Vicanek's paper.
    const double bigA0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double bigA1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double bigA2 = -4.0 * a2;

    // r1 is the denominator's squared magnitude at the centre frequency times g², the numerator's
    // squared magnitude that makes the gain there g.
    const double r1 = (bigA0 * p0 + bigA1 * p1 + bigA2 * p2) * g * g;
    const double r2 = (bigA1 - bigA0 + 4.0 * (p0 - p1) * bigA2) * g * g;

    // Matching the numerator to the denominator at DC gives unity gain at DC.
    const double bigB0 = bigA0;
    const double bigB2 = (r1 - r2 * p1 - bigB0) / (4.0 * p1 * p1);
    const double bigB1 = r2 + bigB0 + 4.0 * (p1 - p0) * bigB2;
    if (bigB1 < 0.0)
        return false;

    // Factors the three squared-magnitude terms back into b0, b1 and b2; b0 is later a divisor,
    // hence its check.
    const double w = 0.5 * (std::sqrt (bigB0) + std::sqrt (bigB1));
    if (w * w + bigB2 < 0.0)
        return false;
    const double b0 = 0.5 * (w + std::sqrt (w * w + bigB2));
    if (b0 <= 1e-12)
        return false;
    const double b1 = 0.5 * (std::sqrt (bigB0) - std::sqrt (bigB1));
    const double b2 = -bigB2 / (4.0 * b0);

    if (! allFinite (b0, b1, b2, a1, a2))
        return false;
    store (section, b0, b1, b2, a1, a2);
    return true;
}

void designCookbookBand (Biquad& section, EqBandType type, double frequencyHz, double gainDb, double q, double sampleRate) noexcept
{
    // a is the square root of the linear gain, as the shelf and bell formulas expect.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w0 = twoPi * std::min (frequencyHz, highestDesignFraction * sampleRate) / sampleRate;
    const double cs = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * q);
    const double k = 2.0 * std::sqrt (a) * alpha;

    double b0, b1, b2, a0, a1, a2;
    // Any type value other than the two shelves is designed as a bell.
    switch (type)
    {
        case EqBandType::LowShelf:
            b0 = a * ((a + 1.0) - (a - 1.0) * cs + k);
            b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cs);
            b2 = a * ((a + 1.0) - (a - 1.0) * cs - k);
            a0 = (a + 1.0) + (a - 1.0) * cs + k;
            a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cs);
            a2 = (a + 1.0) + (a - 1.0) * cs - k;
            break;
        case EqBandType::HighShelf:
            b0 = a * ((a + 1.0) + (a - 1.0) * cs + k);
            b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cs);
            b2 = a * ((a + 1.0) + (a - 1.0) * cs - k);
            a0 = (a + 1.0) - (a - 1.0) * cs + k;
            a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cs);
            a2 = (a + 1.0) - (a - 1.0) * cs - k;
            break;
        case EqBandType::Peak:
        default:
            b0 = 1.0 + alpha * a;
            b1 = -2.0 * cs;
            b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha / a;
            break;
    }
    // Divides all five by a0, so the section needs no a0 of its own.
    store (section, b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
}
