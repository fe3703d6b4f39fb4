#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The rules for the files a render writes (the output WAV and a saved state).
namespace OutputFiles
{
// The file `path` names once symbolic links are followed (written through,
// the link stays), checked as a place to write: an existing file must be a
// regular file (never a device, FIFO or socket) and is replaced only with
// `force`. `role` names it in messages. On failure returns nothing and sets
// `error`.
std::optional<juce::File> resolveWritable (const juce::File& path, const juce::String& role, bool force, juce::String& error);

// True when both paths name the same existing file, through symbolic or hard
// links alike.
bool isSameFile (const juce::File& a, const juce::File& b);

// Moves finished temporary files onto their targets in order. If one cannot
// move, removes the ones already moved, so that a failure leaves none of the
// new files behind. On failure sets `error`.
bool moveIntoPlace (std::initializer_list<juce::TemporaryFile*> files, juce::String& error);
} // namespace OutputFiles
