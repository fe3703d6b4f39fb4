#pragma once

#include <juce_core/juce_core.h>

// How far a render has got, as a bar on stderr when stderr is a terminal,
// redrawn at most a few times a second. Anywhere else (a log file, a pipe)
// it draws nothing, and the tool's final line says what was done.
class RenderProgress
{
public:
    explicit RenderProgress (juce::int64 totalSamples);

    void update (juce::int64 samplesDone);
    // Draws the bar where the render stopped and ends its line.
    void finish (juce::int64 samplesDone);

private:
    void draw (juce::int64 samplesDone);

    juce::int64 total;
    bool toTerminal;
    juce::uint32 lastDrawMs = 0;
    bool drawn = false;
};
