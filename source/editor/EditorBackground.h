#pragma once

#include <juce_graphics/juce_graphics.h>

// Everything of the editor window that is not a control: the backdrop, three
// raised metal panels with grain, bevels and screws, a vignette, the texts
// under the threshold pull switches and the maker's logo. All of it is drawn
// in the 470 x 550 frame.
namespace EditorBackground
{
// The clickable square that holds the logo.
inline const juce::Rectangle<int> logoArea { 311, 467, 55, 55 };

// The panels' grain: a 470 x 550 image of soft blotches and fine noise, the
// same image every time.
juce::Image makeBackgroundTexture();

// Paints the whole background into a context already scaled to the frame;
// `visibleArea` is the frame area to cover (the window may be larger than the
// frame when its size does not follow the scale).
void paint (juce::Graphics& g, const juce::Image& texture, juce::Rectangle<float> visibleArea);

// The whole background of an editor `size` pixels large, drawn once into an
// opaque image: `frameScale` editor pixels per frame unit, `pixelScale`
// physical pixels per editor pixel (the image's pixels per editor pixel).
juce::Image render (const juce::Image& texture, juce::Rectangle<int> size, float frameScale, float pixelScale);

void drawScrew (juce::Graphics& g, float cx, float cy);

// The embedded logo, lightened towards the panel's off-white, made once per
// process; invalid when the image does not decode.
const juce::Image& tintedLogo();
} // namespace EditorBackground
