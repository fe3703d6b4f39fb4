#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// An on/off parameter that reads back as exactly 0 (off) or 1 (on).
//
// JUCE's bool parameter keeps whatever normalised value it is given (a host's
// automation or a validator may set 0.3755) and returns it from getValue().
// A host that reads the value back, after a state restore for instance, then
// sees a switch standing between its two positions. Here the value reads back
// as the position it stands for; what each value means (on from 0.5 up), the
// texts and the saved state (0 or 1) are those of JUCE's bool parameter.
class SwitchParameter final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    float getValue() const override { return get() ? 1.0f : 0.0f; }
};
