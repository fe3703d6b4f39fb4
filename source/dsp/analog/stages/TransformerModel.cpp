/*
 * Runs one transformer core per sample: a leaky integrator turns the signal into a field, the
 * Jiles-Atherton slope moves the magnetisation toward the Langevin curve, and the normalised
 * magnetisation sets a gain on the input. prepare fixes the parameters and coefficients and then
 * clears the state through reset, so process must follow prepare.
 */
#include "TransformerModel.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minPinningFraction = TransformerModel::minPinningFraction;
constexpr float minReversibleDenominator = TransformerModel::minReversibleDenominator;

// Keeps the sign but lifts magnitudes below floor up to it; 0 becomes +floor, so a denominator
// never vanishes.
float awayFromZero (float value, float floor) noexcept
{
    if (std::abs (value) >= floor)
        return value;
    return value >= 0.0f ? floor : -floor;
}
} // namespace

// Overwrites every parameter with fixed values, so settings made before the call are lost; at 48
// kHz leakCoeff comes to about 0.000393 and inputCoeff to 0.002.
void TransformerModel::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    leakHz = 3.0;
    integratorGain = 96.0;
    oddOrderCoeff = 0.1f;
    evenOrderCoeff = 0.04f;
    saturation = 1.0f;
    shape = 0.3f;
    coupling = 0.0016f;
    pinning = 0.12f;
    reversibility = 0.45f;
    amount = 1.0f;
    leakCoeff = static_cast<float> (dsp::twoPi * leakHz / sampleRate);
    inputCoeff = static_cast<float> (integratorGain / sampleRate);
    reset();
}

void TransformerModel::reset() noexcept
{
    field = 0.0f;
    magnetisation = 0.0f;
    previousField = 0.0f;
}

float TransformerModel::process (float x) noexcept
{
    // Reciprocals of the parameters, which the processor works out while the
    // state-dependent part runs, so that the recursion multiplies instead of
    // waiting for divisions.
    const double inverseShape = 1.0 / static_cast<double> (shape);
    const float inverseSaturation = 1.0f / saturation;

    // A one-pole leaky integrator: a constant x of 1 settles where the leak equals the input, near
    // 0.002 / 0.000393, about 5.1 at 48 kHz.
    field = field - leakCoeff * field + inputCoeff * x;
    const float deltaField = field - previousField;
    // A zero step counts as rising.
    const float direction = deltaField >= 0.0f ? 1.0f : -1.0f;

    const float effectiveField = field + coupling * magnetisation;

    // Anhysteretic magnetisation and its slope with respect to the field.
    const LangevinPoint curve = (*langevinCurve) (static_cast<double> (effectiveField) * inverseShape);
    const float anhysteretic = static_cast<float> (saturation * curve.value);
    const float anhystereticSlope = static_cast<float> (saturation / shape * curve.slope);

    const float irreversibleDenominator = awayFromZero (pinning * direction - coupling * (anhysteretic - magnetisation),
                                                        minPinningFraction * pinning);
    const float reversibleDenominator = awayFromZero (1.0f - coupling * reversibility * anhystereticSlope,
                                                      minReversibleDenominator);
    // (c dMan/dH + (1 - c) (Man - M) / irreversible) / reversible, over one
    // common denominator.
    const float slope = (reversibility * anhystereticSlope * irreversibleDenominator
                         + (1.0f - reversibility) * (anhysteretic - magnetisation))
                      / (irreversibleDenominator * reversibleDenominator);

    // The slope is floored at zero, so the magnetisation only moves the same way as the field, and
    // it stays within plus and minus saturation.
    magnetisation = std::clamp (magnetisation + std::max (0.0f, slope) * deltaField, -saturation, saturation);
    previousField = field;

    const float m = magnetisation * inverseSaturation;
    // With the prepared coefficients, m = 0.5 gives a gain of 0.985 and m = -0.5 gives 0.965: the
    // m|m| term makes the two polarities differ.
    return x * (1.0f - amount * oddOrderCoeff * m * m + amount * evenOrderCoeff * m * std::abs (m));
}
