#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Makes a restored parameter tree safe to hand to the parameters: every
// "PARAM" value of a known parameter that is not a finite number is removed,
// so the parameter takes its default, and every other value is limited to the
// parameter's range. Anything else in the tree is left as it is.
void makeParameterValuesUsable (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);
