#pragma once

// The output meter's dB scale and its ballistics.
namespace razeve
{
// Place of a level on the LED scale, 0 at -100 dB, 1 at +10 dB (more above),
// piecewise linear: -40 dB at 0.2, -20 at 0.4, -10 at 0.6, 0 at 0.8.
float ledScalePosition (float db) noexcept;

// What the meter shows after each 33 ms tick: the bar rises at once and falls
// by 18 % of the distance a tick; the peak holds 45 ticks, then falls 0.6 dB a
// tick down to -100 dB. A level that is not finite counts as -100 dB.
struct LedBallistics
{
    float displayDb = -100.0f;
    float peakDb = -100.0f;
    int holdTicks = 0;
};

constexpr int ledPeakHoldTicks = 45;

LedBallistics nextLedBallistics (LedBallistics now, float levelDb) noexcept;
} // namespace razeve
