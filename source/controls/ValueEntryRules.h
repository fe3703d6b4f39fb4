#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The rules behind a slider's typed value entry and its Alt-click toggle.
namespace kivlx
{
// The value a typed text stands for. Commas count as decimal points; a "k"
// stands for thousands and may sit inside the number ("1k5" = 1500,
// "-1k25" = -1250, "3.5 kHz" = 3500); other letters and units are ignored and
// text without digits reads as 0. Empty text and results that are not finite
// ("nank", a thousand digits then "k") give nothing, so the value stays.
std::optional<double> parseTypedValue (const juce::String& text);

// One Alt-click: to the toggle value when not toggled (remembering the value
// it left), else back to the remembered value.
struct AltToggleStep
{
    double value = 0;
    bool toggled = false;
    double valueBeforeToggle = 0;
};

AltToggleStep altToggleClick (bool toggled, double valueBeforeToggle, double currentValue, double toggleValue) noexcept;

// The entry field: 16 px high, centred on the slider, 54 px wide or the
// parent's width less 4 when that is smaller. All in the parent's coordinates.
juce::Rectangle<int> valueEntryBounds (juce::Rectangle<int> sliderBounds, int parentWidth) noexcept;
} // namespace kivlx
