#pragma once

#include <cstdint>

enum class EqBandType : int32_t
{
    LowShelf = 0,
    Peak = 1,
    HighShelf = 2
};

// Settings of one equaliser band; a 0 dB band passes the signal unchanged.
struct EqBand
{
    EqBandType type = EqBandType::Peak;
    float freqHz = 1000.0f;
    float gainDb = 0.0f; // boost (> 0) or cut (< 0)
    float q = 1.0f;      // nominal Q, before the gain-dependent narrowing
};
