#pragma once

// Tests that open real windows run under Xvfb (see tests/CMakeLists.txt); these
// helpers let them find the display, survive the absence of a window manager and
// read back what is on the screen.
#include <juce_graphics/juce_graphics.h>

namespace XDisplay
{
// True when an X display is available (DISPLAY is set and opens).
bool isAvailable();

// Without a window manager, JUCE asks for window-manager atoms that do not
// exist; Xlib's default handler would end the process on the first window.
void ignoreErrors();

// Moves the mouse pointer to a point on the screen (with xdotool). A bare
// Xvfb server keeps its pointer in the middle until a client has a window.
void movePointerTo (juce::Point<int> screenPosition);

// The pixels of a screen area, read from the root window.
juce::Image grab (juce::Rectangle<int> screenArea);
} // namespace XDisplay

// Skips the current test when there is no display.
#define LX_REQUIRE_DISPLAY()                                                  \
    do                                                                        \
    {                                                                         \
        if (! XDisplay::isAvailable())                                        \
            GTEST_SKIP() << "needs an X display (runs under xvfb-run in ctest)"; \
        XDisplay::ignoreErrors();                                             \
    } while (false)
