#pragma once

#include <juce_core/juce_core.h>

// Text of the host's gain-reduction meter parameters, whose 0 .. 1 value
// (0 = no reduction) comes from gainReductionMeterValue.
namespace MeterScale
{
// The dB text a host shows for a meter value, e.g. "-6.0 dB" for 0.5.
juce::String meterValueToText (float meterValue);
} // namespace MeterScale
