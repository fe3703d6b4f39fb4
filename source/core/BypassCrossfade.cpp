/*
 * Moves an integer fade position one sample at a time towards its target and mixes the strip's
 * output with the dry input by position over fadeLength.
 */
#include "BypassCrossfade.h"

#include <algorithm>
#include <cmath>

void BypassCrossfade::prepare (double sampleRate, bool bypassed) noexcept
{
    // At 48 kHz, 10 ms gives 480 samples; the minimum of 1 keeps the gain's divisor above zero.
    fadeLength = std::max (1, static_cast<int> (std::lround (fadeMs * 0.001 * sampleRate)));
    setBypassed (bypassed);
    position = target;
}

void BypassCrossfade::apply (float* const* output, const float* const* dry, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        position += position < target ? 1 : (position > target ? -1 : 0);
        if (position == fadeLength)
            continue;
        const float wetGain = static_cast<float> (position) / static_cast<float> (fadeLength);
        for (int c = 0; c < numChannels; ++c)
            output[c][i] = position == 0 ? dry[c][i] : wetGain * output[c][i] + (1.0f - wetGain) * dry[c][i];
    }
}
