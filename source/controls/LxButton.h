#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kivlx
{
// A strip switch or mode button; its look comes from LxLookAndFeel (key and
// lamp) or LxSwitchLnf (pull switch).
class LxButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;
};
} // namespace kivlx
