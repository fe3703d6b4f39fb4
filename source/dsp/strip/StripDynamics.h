#pragma once

#include "StripSettings.h"

// Compressor and gate/expander gain computer of one strip.
// Until the detectors are built this only carries the read-outs that the
// processor and the partner strip use, and computes no gain change.
struct StripDynamics
{
    void prepare (double) noexcept {}
    void update (const StripSettings& s) noexcept
    {
        compOn = s.compOn;
        gateMode = s.gateMode;
    }
    float processSample (float) noexcept { return 0.0f; }

    bool compOn = false;
    float compGainDb = 0.0f; // compressor gain change, dB (<= 0)
    int gateMode = 0;
    float gateOutDb = 0.0f;  // gate/expander gain change, dB (<= 0)
};
