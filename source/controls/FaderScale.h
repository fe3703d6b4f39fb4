#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kivlx
{
struct FaderScaleMark
{
    float db;
    const char* text; // UTF-8, no sign
};

// dB marks of the fader scale, top to bottom; the lowest reads "∞".
extern const std::array<FaderScaleMark, 9> faderScaleMarks;

// Height of a mark in the scale's coordinates: the fader cap's centre at that
// value, the cap travelling inside the slot (fader given by its y, its height
// and the value's proportion of its length).
float faderScaleMarkY (float faderY, float faderHeight, double proportion, float scaleY) noexcept;

// Without a fader: the value's place along the scale's own height (proportion limited to 0..1).
float faderScaleMarkY (float scaleHeight, double proportion) noexcept;

// The dB scale beside the fader; its marks line up with the fader cap.
class FaderScale : public juce::Component
{
public:
    FaderScale() = default;
    void paint (juce::Graphics& g) override;

    juce::NormalisableRange<float> range { -60.0f, 10.0f };
    juce::Slider* fader = nullptr;

private:
    float markY (float db) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderScale)
};
} // namespace kivlx
