#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// How a rectangle stored in the layout file is read and when it is used.
namespace razeve
{
// A number token read as the C library's atoi reads it: leading blanks
// skipped, an optional sign, digits up to the first other character, 0 when
// there are none. Numbers beyond the int range stop at its ends.
int layoutToken (const juce::String& token) noexcept;

// "x,y,width,height": exactly four comma-separated tokens (a trailing comma
// makes a fifth, so such a value is not read); nothing otherwise.
std::optional<juce::Rectangle<int>> parseLayoutValue (const juce::String& value);

// The logical editor frame all layout rectangles live in.
constexpr int layoutFrameWidth = 470;
constexpr int layoutFrameHeight = 550;

// A stored rectangle is used only when it can show a control: at least 1 px
// and at most the frame in each size, and overlapping the frame. Zero or
// negative sizes would hide a control, enormous ones cover the window, and one
// outside the frame can never be reached.
bool isUsableLayoutRectangle (juce::Rectangle<int> r) noexcept;
} // namespace razeve
