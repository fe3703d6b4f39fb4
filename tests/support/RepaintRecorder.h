#pragma once

// Records what a component and its children ask to have repainted, as a
// window would collect it, without a window: install it on the component (or
// on a parent that holds the component under test).
#include <juce_gui_basics/juce_gui_basics.h>

struct RepaintRecorder : juce::CachedComponentImage
{
    // Installs a recorder on `c`, which owns it from then on.
    static RepaintRecorder& installOn (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder);
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        area.add (owner.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        area.add (r);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> area;

private:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}
};
