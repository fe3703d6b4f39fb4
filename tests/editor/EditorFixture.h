#pragma once

// A processor with its editor, drawn offscreen, and ways to reach the editor's
// controls by their layout ids.
#include "core/LXStripProcessor.h"
#include "editor/LXEditor.h"

#include <gtest/gtest.h>

class EditorFixture : public testing::Test
{
protected:
    void SetUp() override { editor = std::unique_ptr<LXEditor> (dynamic_cast<LXEditor*> (processor.createEditor())); }
    void TearDown() override { editor.reset(); }

    template <typename ComponentType = juce::Component>
    ComponentType* control (const juce::String& layoutId)
    {
        return dynamic_cast<ComponentType*> (editor->findChildWithID (layoutId));
    }

    // Runs one tick of the editor's 41 ms timer.
    void tick() { static_cast<juce::Timer&> (*editor).timerCallback(); }

    juce::AudioProcessorParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    void setParameter (const juce::String& id, float valueInItsUnits)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (valueInItsUnits));
    }

    // The whole editor as the screen would show it at its current size.
    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    LXStripProcessor processor;
    std::unique_ptr<LXEditor> editor;
};
