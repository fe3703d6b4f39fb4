#pragma once

#include "Biquad.h"
#include "EqBand.h"

// Coefficient design of the equaliser bands. Every function writes only the
// five coefficients of the section and never its state, so a band can be
// redesigned while it runs without a click.

// Designs `band` at `sampleRate`: an exact pass-through below 0.001 dB,
// otherwise the band narrows with its gain (Q grows by proportionalQ at
// +-18 dB); bells try the matched designs first, and the cookbook formulas
// cover shelves and whatever the matched designs reject.
void designEqBand (Biquad& section, const EqBand& band, double sampleRate, float proportionalQ) noexcept;

// Peaking filter whose gain at the Nyquist frequency equals that of the analog
// bell (Orfanidis' prescribed-Nyquist-gain design, bandwidth measured at half
// the dB gain). Returns false and leaves the section alone when the design is
// not valid for these values.
bool designMatchedPeak (Biquad& section, double frequencyHz, double gainDb, double q, double sampleRate) noexcept;

// Magnitude-matched peaking filter after Vicanek: impulse-invariant poles and
// zeros fitted to the analog bell's magnitude.
// Returns false and leaves the section alone when the fit fails.
bool designMatchedPeakFallback (Biquad& section, double frequencyHz, double gainDb, double q, double sampleRate) noexcept;

// Audio EQ Cookbook bell or shelf, always finite for audio-range settings.
void designCookbookBand (Biquad& section, EqBandType type, double frequencyHz, double gainDb, double q, double sampleRate) noexcept;
