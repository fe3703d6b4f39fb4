/*
 * Shows one borrowed component over the box's whole area; its clicks reach the box instead.
 */
#include "DragBox.h"

namespace kivlx
{
DragBox::DragBox (juce::Component& c) : content (&c)
{
    content->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*content);
}

void DragBox::resized()
{
    content->setBounds (getLocalBounds());
}
} // namespace kivlx
