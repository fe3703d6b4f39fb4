/*
 * Cleans the "value" of each child of a restored tree before the parameters take it. A child is
 * touched only when its "id" names a known parameter and it has a "value". finiteNumber accepts
 * numeric vars directly and text only when strtod consumes the whole trimmed string. A value that
 * fails is removed; one that passes is limited to the parameter's plain-unit range, and it is
 * written back only if that changed it.
 */
#include "UsableParameterState.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

// The whole text as one finite number, or nothing ("12abc", "", "nan" and
// "inf" are not usable values).
std::optional<double> finiteNumber (const juce::var& value)
{
    // Numeric and bool vars skip text parsing; a bool gives 0 or 1.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const double number = static_cast<double> (value);
        return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
    }
    const auto text = value.toString().trim();
    if (text.isEmpty())
        return std::nullopt;
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double number = std::strtod (utf8.c_str(), &end);
    // strtod stops at the first character it cannot read, so for "12abc" end points at 'a' and the
    // text is rejected; "nan" and "inf" parse but fail the finiteness test.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (number))
        return std::nullopt;
    return number;
}
} // namespace

void makeParameterValuesUsable (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        // Children of unknown parameters and children without a value are left untouched.
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;
        const auto number = finiteNumber (child.getProperty (valueProperty));
        if (! number)
        {
            child.removeProperty (valueProperty, nullptr);
            continue;
        }
        const auto& range = parameter->getNormalisableRange();
        const double limited = juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), *number);
        // Example: with a range of 0 to 10, a value of 12 becomes 10, while 5 is left in its
        // original form.
        if (limited != *number)
            child.setProperty (valueProperty, limited, nullptr);
    }
}
