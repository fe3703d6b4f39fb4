#include "MeterScale.h"

#include <algorithm>
#include <cmath>

namespace MeterScale
{
juce::String meterValueToText (float v)
{
    // A meter at (or within rounding of) full attenuation reads as a floor
    // rather than as minus infinity.
    const float db = v >= 0.9999f ? -99.0f : 20.0f * std::log10 (std::max (1.0f - v, 0.0001f));
    return juce::String (db, 1) + " dB";
}
} // namespace MeterScale
