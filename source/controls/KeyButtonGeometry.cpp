/*
 * Splits a strip button into a key on the left and a lamp on the right. A 42 x 20 button: inner 40
 * x 18, lamp slot 8.8, lamp 8 wide at x 32.6, key 30.4 wide from x 1.
 */
#include "KeyButtonGeometry.h"

#include <algorithm>

namespace kivlx
{
KeyButtonGeometry keyButtonGeometry (int width, int height) noexcept
{
    KeyButtonGeometry b;
    b.innerWidth = (float) std::max (width - 2, 0);
    b.innerHeight = (float) std::max (height - 2, 0);
    b.lampSlot = std::min (b.innerWidth, juce::jlimit (4.5f, 9.0f, 0.22f * b.innerWidth));
    b.lampWidth = std::max (b.lampSlot - 0.8f, 0.0f);
    b.keyWidth = b.innerWidth - b.lampSlot - std::min (b.innerWidth - b.lampSlot, 0.8f);
    b.key = { 1.0f, 1.0f, b.keyWidth, b.innerHeight };
    b.lamp = { b.innerWidth + 1.4f - b.lampSlot, 1.0f, b.lampWidth, b.innerHeight };
    b.lampCentreX = b.lamp.getX() + b.lampWidth / 2.0f;
    return b;
}

float keyTextHeight (float innerHeight, bool twoLines) noexcept
{
    // An 18 px inner height gives 7.56 for two lines and 11.5, the cap, for one.
    return twoLines ? std::min (0.42f * innerHeight, 9.0f) : std::min (0.66f * innerHeight, 11.5f);
}
} // namespace kivlx
