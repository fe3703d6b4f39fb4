#pragma once

#include "DragLabel.h"
#include "ValueEntrySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace kivlx
{
// A knob with its caption and the scale numbers printed around it, bound to
// one parameter. The caption's place comes from the layout store under
// layoutId + "_n"; the mark angles go to the slider's "scaleN" property, where
// the knob's look breaks its scale arc.
class KnobGroup : public juce::Component
{
public:
    struct Mark
    {
        float value; // in the parameter's own unit
        juce::String text;
    };

    struct MarkLabel
    {
        float x, y; // centre of the text, group coordinates
        juce::String text;
    };

    KnobGroup (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
               const juce::String& caption, juce::Colour knobColour, std::vector<Mark> scaleMarks,
               float startAngle, float endAngle, juce::LookAndFeel& look, juce::Component* popupParent);

    void paint (juce::Graphics& g) override;
    void resized() override;

    ValueEntrySlider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    DragLabel nameLabel;
    juce::NormalisableRange<float> range;
    std::vector<Mark> marks;
    float rotaryStart = 0.0f, rotaryEnd = 0.0f;
    std::vector<MarkLabel> markLabels;
    int centreX = 0, centreY = 0;
    float knobRadius = 1.0f;
    juce::String layoutId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobGroup)
};
} // namespace kivlx
