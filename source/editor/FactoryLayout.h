#pragma once

#include <juce_graphics/juce_graphics.h>

// Where every control of the strip sits unless the user's layout file says
// otherwise, by layout id. Knob groups are centred on their row's rectangle,
// switches take only its position, fader, meters and captions the whole
// rectangle; "_n" rows place a knob's caption inside its group.
namespace FactoryLayout
{
struct Row
{
    const char* id;
    juce::Rectangle<int> bounds;
};

// Every row of the factory layout, in id order.
const std::vector<Row>& rows();

// Enters every row into the process-wide layout store.
void registerWithLayoutStore();
} // namespace FactoryLayout
