/*
 * Turns typed text into a number, steps a toggle between a set value and the value before it, and
 * places the value entry box centred on a slider.
 */
#include "ValueEntryRules.h"

#include <algorithm>
#include <cmath>

namespace kivlx
{
std::optional<double> parseTypedValue (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    // Lowercased so "K" works as well, and commas become decimal points.
    const auto t = text.trim().toLowerCase().replace (",", ".");
    double value = 0.0;
    const auto k = t.indexOfChar ('k');
    if (k < 0)
    {
        // Only digits, dots and minus signs are kept, so "-3.5 dB" reads as -3.5.
        value = t.retainCharacters ("0123456789.-").getDoubleValue();
    }
    else
    {
        const auto whole = t.substring (0, k).getDoubleValue();
        const auto digits = t.substring (k + 1).retainCharacters ("0123456789");
        // The digits after the "k" are a decimal fraction of a thousand.
        const auto fraction = digits.isEmpty() ? 0.0 : ("0." + digits).getDoubleValue();
        // "2k5" gives 1000 × (2 + 0.5) = 2500; "-1k2" gives -1200.
        value = 1000.0 * (whole >= 0.0 ? whole + fraction : whole - fraction);
    }

    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

AltToggleStep altToggleClick (bool toggled, double valueBeforeToggle, double currentValue, double toggleValue) noexcept
{
    // Untoggled: go to toggleValue and remember currentValue. Toggled: return to the remembered
    // value.
    if (! toggled)
        return { toggleValue, true, currentValue };
    return { valueBeforeToggle, false, valueBeforeToggle };
}

juce::Rectangle<int> valueEntryBounds (juce::Rectangle<int> sliderBounds, int parentWidth) noexcept
{
    constexpr int height = 16;
    // The box is at most 54 px wide and 4 px narrower than the parent. On a 100 px wide slider it
    // starts 23 px in.
    const auto width = std::min (parentWidth - 4, 54);
    return { sliderBounds.getX() + (sliderBounds.getWidth() - width) / 2,
             sliderBounds.getY() + (sliderBounds.getHeight() - height) / 2, width, height };
}
} // namespace kivlx
