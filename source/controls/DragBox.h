#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kivlx
{
// Holds one component (a meter) and sizes it to fill the box. The content is
// not owned and must outlive the box; it takes no mouse clicks.
class DragBox : public juce::Component
{
public:
    explicit DragBox (juce::Component& content);

    void resized() override;

private:
    juce::Component* content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragBox)
};
} // namespace kivlx
