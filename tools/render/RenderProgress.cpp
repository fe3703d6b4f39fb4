/*
 * Draws a text progress bar on stderr, and only when stderr is a terminal, so pipes and logs get
 * no carriage returns. update always draws the first time, then at most once every 250 ms. finish
 * draws the final count and ends the line.
 */
#include "RenderProgress.h"

#include <iostream>
#include <string>
#include <unistd.h>

namespace
{
constexpr juce::uint32 redrawIntervalMs = 250;
constexpr int barWidth = 40;
} // namespace

RenderProgress::RenderProgress (juce::int64 totalSamples) : total (totalSamples), toTerminal (isatty (STDERR_FILENO) != 0) {}

void RenderProgress::update (juce::int64 samplesDone)
{
    if (! toTerminal)
        return;
    const auto now = juce::Time::getMillisecondCounter();
    if (drawn && now - lastDrawMs < redrawIntervalMs)
        return;
    lastDrawMs = now;
    draw (samplesDone);
}

void RenderProgress::finish (juce::int64 samplesDone)
{
    if (! toTerminal)
        return;
    draw (samplesDone);
    std::cerr << "\n" << std::flush;
}

void RenderProgress::draw (juce::int64 samplesDone)
{
    drawn = true;
    // With a total of 0 the bar reads 100%. With 1 of 4 samples done it reads 25%, and 10 of the
    // 40 cells are filled.
    const juce::int64 percent = total > 0 ? 100 * samplesDone / total : 100;
    const auto filled = static_cast<size_t> (barWidth * percent / 100);
    std::cerr << "\rrendering [" << std::string (filled, '#') << std::string (barWidth - filled, ' ') << "] " << percent << "%"
              << std::flush;
}
