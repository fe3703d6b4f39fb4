#include "MeterScale.h"

#include <algorithm>
#include <cmath>

namespace MeterScale
{
float gainReductionToMeterValue (float gainDb) noexcept
{
    const float g = std::min (gainDb, 0.0f);
    return std::clamp (1.0f - std::pow (10.0f, g / 20.0f), 0.0f, 1.0f);
}

juce::String meterValueToText (float v)
{
    // A meter at (or within rounding of) full attenuation reads as a floor
    // rather than as minus infinity.
    const float db = v >= 0.9999f ? -99.0f : 20.0f * std::log10 (std::max (1.0f - v, 0.0001f));
    return juce::String (db, 1) + " dB";
}
} // namespace MeterScale
