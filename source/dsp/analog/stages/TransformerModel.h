#pragma once

#include "LangevinTable.h"

// Microphone input transformer: the core's field follows the leaky integral
// of the signal, so low frequencies drive it hardest; the magnetisation
// follows the field through Jiles-Atherton hysteresis on a Langevin curve;
// the signal is then scaled by a gain that depends on the magnetisation.
struct TransformerModel
{
    void prepare (double newSampleRate) noexcept;
    float process (float x) noexcept;
    // Back to the prepared state; used after a non-finite output.
    void reset() noexcept;

    double leakHz = 3.0;            // corner of the flux integrator
    double integratorGain = 96.0;   // field per unit signal per second
    float oddOrderCoeff = 0.18f;    // weight of the m^2 term of the output gain
    float evenOrderCoeff = 0.04f;   // weight of the m*|m| term
    float saturation = 1.0f;        // Ms
    float shape = 0.3f;             // Langevin scale a of the anhysteretic curve
    float coupling = 0.0016f;       // inter-domain coupling alpha
    float pinning = 0.12f;          // hysteresis width k
    float reversibility = 0.45f;    // reversible fraction c
    float amount = 1.0f;            // overall depth of the gain modulation
    double sampleRate = 48000.0;

    float leakCoeff = 0.0f;
    float inputCoeff = 0.0f;
    float field = 0.0f;             // H
    float magnetisation = 0.0f;     // M
    float previousField = 0.0f;

    // The anhysteretic curve, shared by every model.
    const LangevinTable* langevinCurve = &langevinTable();

    // Floors of the two denominators of the slope, against division blow-ups.
    static constexpr float minPinningFraction = 0.01f;
    static constexpr float minReversibleDenominator = 1e-6f;
};
