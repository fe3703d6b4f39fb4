#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a strip button's cream key and its lamp sit inside the button.
namespace kivlx
{
struct KeyButtonGeometry
{
    float innerWidth = 0, innerHeight = 0; // the button less a 1 px border
    float lampSlot = 0;                    // lamp and its spacing at the right end
    float lampWidth = 0;
    float keyWidth = 0;
    juce::Rectangle<float> key, lamp;
    float lampCentreX = 0;
};

KeyButtonGeometry keyButtonGeometry (int width, int height) noexcept;

// Bold font height of the key text: smaller when the text has two lines.
float keyTextHeight (float innerHeight, bool twoLines) noexcept;
} // namespace kivlx
