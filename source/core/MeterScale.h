#pragma once

#include <juce_core/juce_core.h>

// Conversions between a gain change in dB and the 0 .. 1 value of the host's
// gain-reduction meter parameters (0 = no reduction, 1 = full attenuation).
namespace MeterScale
{
// 1 - 10^(g/20) for g = min(gainDb, 0), limited to 0 .. 1; 0.5 at -6.02 dB.
float gainReductionToMeterValue (float gainDb) noexcept;

// The dB text a host shows for a meter value, e.g. "-6.0 dB" for 0.5.
juce::String meterValueToText (float meterValue);
} // namespace MeterScale
