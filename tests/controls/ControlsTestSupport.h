#pragma once

// Helpers for the widget tests: offscreen rendering, pixel probes, synthetic
// mouse events and running posted messages, all without a display.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace juce
{
// JUCE's Linux message loop step (juce_linux_Messaging.cpp); the plug-in's
// JUCE build has no runDispatchLoopUntil, so the tests drive the queue with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace controls_test
{
struct Rgb
{
    int r, g, b;
};

// Runs every message already posted (TextEditor callbacks arrive this way).
inline void pumpMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// The component and its children painted into a transparent image of its size.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (c.getWidth(), 1), std::max (c.getHeight(), 1), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// An image drawn by a function, over a transparent background.
inline juce::Image draw (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

inline std::string describe (juce::Colour c)
{
    return "rgb(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", "
           + std::to_string (c.getBlue()) + ") alpha " + std::to_string (c.getAlpha());
}

// The opaque pixel at (x, y) has the expected colour within a tolerance per channel.
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, Rgb expected, int tolerance)
{
    const auto c = image.getPixelAt (x, y);
    const auto ok = std::abs (c.getRed() - expected.r) <= tolerance && std::abs (c.getGreen() - expected.g) <= tolerance
                    && std::abs (c.getBlue() - expected.b) <= tolerance && c.getAlpha() >= 250;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (c) << ", expected rgb("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ") +- "
                                         << tolerance << ", opaque";
}

// Pixels inside an area whose colour passes a test.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++n;
    return n;
}

// Pixels close to a colour (text strokes reach it in their cores).
inline int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) {
        return c.getAlpha() > 200 && std::abs (c.getRed() - colour.getRed()) <= tolerance
               && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
               && std::abs (c.getBlue() - colour.getBlue()) <= tolerance;
    });
}

inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    int clicks = 1, bool dragged = false)
{
    static juce::uint32 tick = 0; // distinct times: the slider ignores repeated wheel events
    const auto time = juce::Time (juce::Time::currentTimeMillis() + (juce::int64) ++tick);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, time,
                             position, time, clicks, dragged);
}
} // namespace controls_test
