#pragma once

#include "dsp/analog/stages/ConsoleAmbience.h"

#include <array>
#include <cstddef>

// One strip's working arrays for a run of up to maxSamples samples, kept on
// the caller's stack. The strip runs each stage over the whole run before the
// next, so that every loop waits only on its own stage's recursion.
struct StripChunk
{
    static constexpr int maxSamples = 128;
    using Lane = std::array<float, maxSamples>;

    Lane audio;         // the signal between stages
    Lane levelDb;       // the detector's level, dBFS
    Lane gainDb;        // gain change the strip applies: its own, then the linked one
    Lane compDb;        // the strip's own compressor part, as the link reads it
    Lane gateDb;        // the strip's own gate/expander part, as the link reads it
    Lane appliedCompDb; // compressor part the automatic makeup follows
    Lane inputGain, faderGain, trimGain; // the smoothed gains
    std::array<ConsoleAmbience::Frame, maxSamples> ambience; // all but the load
    Lane tone, noise;   // the output's 100 Hz tone (before activity) and noise floor
    Lane hiss;          // the input's hiss, before the line gain

    // Set when the strip restarted after a fault inside the run: from then on
    // these arrays no longer describe it.
    bool stale = false;
};

// Multiplies a chunk's audio by its gains, sample by sample.
inline void multiplyByGains (StripChunk::Lane& audio, const StripChunk::Lane& gains, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        audio[static_cast<std::size_t> (i)] *= gains[static_cast<std::size_t> (i)];
}
