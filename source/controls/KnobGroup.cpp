/*
 * Builds a rotary knob bound to one parameter, with its caption and scale numbers around it. The
 * constructor sets up the slider and, only when the parameter id exists, its attachment and range.
 * resized then lays out the knob face, turns each mark value into an angle through that range,
 * keeps the number positions for paint and writes the angles to the slider's properties for its
 * look to read.
 */
#include "KnobGroup.h"

#include "DesignSettings.h"
#include "KnobLayout.h"

namespace kivlx
{
namespace
{
constexpr int popupHoverTimeoutMs = 2000;
}

KnobGroup::KnobGroup (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                      const juce::String& caption, juce::Colour knobColour, std::vector<Mark> scaleMarks,
                      float startAngle, float endAngle, juce::LookAndFeel& look, juce::Component* popupParent)
    : nameLabel (caption, false),
      marks (std::move (scaleMarks)),
      rotaryStart (startAngle),
      rotaryEnd (endAngle),
      layoutId ("lx_" + parameterId)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, knobColour);
    slider.setLookAndFeel (&look);
    addAndMakeVisible (slider);

    // With an unknown id there is no attachment and the range stays 0..1, so mark values are
    // placed on that range.
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        range = parameters.getParameterRange (parameterId);
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterId, slider);
        slider.onValueGesture = [parameter] (bool starting) { starting ? parameter->beginChangeGesture() : parameter->endChangeGesture(); };
        slider.altToggleEnabled = true;
        slider.altToggleValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Two decimals for the value text the popup shows.
    slider.textFromValueFunction = [] (double value) { return juce::String (value, 2); };
    slider.updateText();

    nameLabel.textColour = juce::Colour (0xffeef3f5);
    nameLabel.fontHeight = 9.5f;
    addAndMakeVisible (nameLabel);

    // The group itself ignores clicks; its slider and caption still get hit-tested as children.
    setInterceptsMouseClicks (false, true);
    // The value popup shows on drag and on hover inside popupParent, with a 2000 ms hover timeout.
    slider.setPopupDisplayEnabled (true, true, popupParent, popupHoverTimeoutMs);
}

void KnobGroup::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Without a stored or factory rectangle, the caption takes a 12 px strip across the top.
    nameLabel.setBounds (razeve::DesignSettings::getInstance().getBounds (layoutId + "_n", { 0, 0, w, 12 }));

    const auto face = knobFace (w, h);
    centreX = face.centreX;
    centreY = face.centreY;
    knobRadius = face.radius;
    slider.setBounds (face.bounds);

    // Cleared first because every resize rebuilds the labels from the new face.
    markLabels.clear();
    std::vector<float> angles;
    for (const auto& mark : marks)
    {
        const auto angle = markAngle (range.convertTo0to1 (mark.value), rotaryStart, rotaryEnd);
        const auto centre = markTextCentre (face, angle);
        markLabels.push_back ({ centre.x, centre.y, mark.text });
        angles.push_back (angle);
    }
    slider.getProperties().set ("scaleN", scaleAnglesText (angles));
}

void KnobGroup::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (8.4f, juce::Font::bold));
    for (const auto& label : markLabels)
    {
        // A 26 x 12 box centred on the mark, drawn once as a slightly offset shadow and then in
        // light text.
        const juce::Rectangle<float> box (label.x - 13.0f, label.y - 6.0f, 26.0f, 12.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
        g.drawText (label.text, box.translated (0.4f, 0.6f), juce::Justification::centred, true);
        g.setColour (juce::Colour (0xf0eef3f5));
        g.drawText (label.text, box, juce::Justification::centred, true);
    }
}
} // namespace kivlx
