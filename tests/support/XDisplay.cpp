/*
 * Wraps the X11 calls the windowed tests need: checking that a display opens, installing an error
 * handler that ignores every error, moving the pointer through an xdotool child process, and
 * copying root-window pixels into a JUCE image. The check and the grab each open and close their
 * own connection, so none is kept between calls.
 */
#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace XDisplay
{
bool isAvailable()
{
    const char* name = std::getenv ("DISPLAY");
    // An empty DISPLAY counts as unset. Opening a connection confirms that a server actually
    // answers.
    if (name == nullptr || *name == 0)
        return false;
    auto* display = XOpenDisplay (name);
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}

void ignoreErrors()
{
    // The handler returns 0 for every error, so the process goes on after any X error.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

void movePointerTo (juce::Point<int> p)
{
    juce::ChildProcess xdotool;
    // If xdotool cannot start, the pointer stays where it is. Otherwise the wait is capped at five
    // seconds.
    if (xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (p.x), juce::String (p.y) }))
        xdotool.waitForProcessToFinish (5000);
}

juce::Image grab (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    // Passing nullptr makes Xlib read DISPLAY itself. Without a connection, or when XGetImage
    // fails, the result is a null image.
    if (display == nullptr)
        return {};
    juce::Image image;
    if (auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto value = XGetPixel (pixels, x, y);
                // Red is taken from bits 16 to 23 of each pixel, green from 8 to 15 and blue from
                // 0 to 7. Any higher bits are dropped.
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> ((value >> 16) & 0xff), static_cast<juce::uint8> ((value >> 8) & 0xff),
                                                      static_cast<juce::uint8> (value & 0xff)));
            }
        XDestroyImage (pixels);
    }
    XCloseDisplay (display);
    return image;
}
} // namespace XDisplay
