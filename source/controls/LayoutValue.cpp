/*
 * Reads a layout rectangle from its stored text and decides whether it may be used. Each token is
 * clamped to the int range, the text must split into exactly four tokens, and the rectangle must
 * have a size within the frame and overlap it.
 */
#include "LayoutValue.h"

#include <climits>
#include <cstdlib>

namespace razeve
{
int layoutToken (const juce::String& token) noexcept
{
    // strtol follows atoi's token rules and, unlike atoi, has a defined result out of range.
    const auto value = std::strtol (token.toRawUTF8(), nullptr, 10);
    // strtol gives a long, which can hold more than an int, so the value is clamped here;
    // "99999999999" becomes INT_MAX.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int) value;
}

std::optional<juce::Rectangle<int>> parseLayoutValue (const juce::String& value)
{
    if (value.isEmpty())
        return std::nullopt;
    const auto tokens = juce::StringArray::fromTokens (value, ",", "");
    if (tokens.size() != 4)
        return std::nullopt;
    return juce::Rectangle<int> (layoutToken (tokens[0]), layoutToken (tokens[1]),
                                 layoutToken (tokens[2]), layoutToken (tokens[3]));
}

bool isUsableLayoutRectangle (juce::Rectangle<int> r) noexcept
{
    // Widened to long long so that x + w and y + h cannot overflow when stored values lie near the
    // int limits.
    const long long x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto sensibleSize = w >= 1 && w <= layoutFrameWidth && h >= 1 && h <= layoutFrameHeight;
    // Overlap means the left and top edges lie before the frame's far edges and the right and
    // bottom edges lie past 0; x = -10, w = 20 reaches x = 10 and counts.
    const auto overlapsFrame = x < layoutFrameWidth && y < layoutFrameHeight && x + w > 0 && y + h > 0;
    return sensibleSize && overlapsFrame;
}
} // namespace razeve
