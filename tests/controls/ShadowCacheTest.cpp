// The stored shadows: drawn again from the store, a shape's shadow is the one
// JUCE draws for it, wherever the shape moves by whole pixels, and shapes of
// another size or place within a pixel get their own.
#include "controls/ShadowCache.h"

#include <gtest/gtest.h>

namespace
{
juce::Image drawn (const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, 120, 120, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff6a7880));
    draw (g);
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

TEST (ShadowCache, DrawsWhatJuceDrawsForEveryPlaceAndSize)
{
    const juce::DropShadow shadow (juce::Colours::black.withAlpha ((juce::uint8) 153), 6, { 0, 3 });
    kivlx::ShadowCache cache;
    const struct { float x, y, w, h; } shapes[] = {
        { 20.0f, 30.0f, 40.0f, 16.0f },
        { 21.0f, 57.0f, 40.0f, 16.0f },  // the same shape a whole number of pixels away: from the store
        { 20.5f, 30.25f, 40.0f, 16.0f }, // within a pixel elsewhere: a shadow of its own
        { 20.0f, 30.0f, 52.0f, 20.0f },  // another size
        { 20.0f, 30.0f, 40.0f, 16.0f },  // the first again
    };
    for (const auto& s : shapes)
    {
        juce::Path cap;
        cap.addRoundedRectangle (s.x, s.y, s.w, s.h, 2.0f);
        const auto fromJuce = drawn ([&] (juce::Graphics& g) { shadow.drawForPath (g, cap); });
        const auto fromStore = drawn ([&] (juce::Graphics& g) { cache.draw (g, shadow, cap); });
        EXPECT_EQ (differingPixels (fromStore, fromJuce), 0) << s.x << ", " << s.y << ", " << s.w << " x " << s.h;
    }
}
} // namespace
