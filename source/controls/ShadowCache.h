#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kivlx
{
// juce::DropShadow::drawForPath with the blurred shape kept: a shape drawn
// again with the same size and shadow, anywhere a whole number of pixels
// away, is not blurred again, only drawn. One cache serves shapes that are
// alike whenever their sizes are (a knob's skirt, the fader's cap). Message
// thread only.
class ShadowCache
{
public:
    void draw (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path);

private:
    struct BlurredShape
    {
        juce::Rectangle<float> placeInPixel; // the path's bounds less their whole-pixel position
        int radius;
        juce::Point<int> offset;
        juce::Rectangle<int> area; // where the mask goes, from the path's whole-pixel position
        juce::Image mask;          // the blurred shape's coverage
    };
    static constexpr size_t maxShapes = 16;

    static juce::Point<int> wholePixel (const juce::Path& path);
    static BlurredShape blur (const juce::DropShadow& shadow, const juce::Path& path);

    std::vector<BlurredShape> shapes;
};
} // namespace kivlx
