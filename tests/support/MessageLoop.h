#pragma once

// Runs the message loop for a while in tests that link the plug-in's code. That
// code is built as a plug-in is, without JUCE's modal loops, so
// MessageManager::runDispatchLoopUntil does not exist there; this uses the
// function JUCE's own loop dispatches each message with.
#include <juce_events/juce_events.h>

#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

inline void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
