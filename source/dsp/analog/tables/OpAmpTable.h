#pragma once

#include <vector>

// Static transfer curve of the discrete two-stage op-amp wired as a unity-gain
// follower, at one supply voltage: the deviation of the output from the input
// over +-24 V and its running integral for antiderivative anti-aliasing.
struct OpAmpTable
{
    static constexpr int pointCount = 8192;
    static constexpr double defaultRangeVolts = 24.0;

    double range = defaultRangeVolts;                            // inputs span +-range volts
    double step = 2.0 * defaultRangeVolts / (pointCount - 1);    // volts between points
    std::vector<double> deviation;      // output - input at input i * step - range
    std::vector<double> antiderivative; // trapezoidal integral of deviation, 0 at point 0

    // Both lookups clamp to the end entries and interpolate linearly.
    double deviationAt (double inputVolts) const noexcept;
    double antiderivativeAt (double inputVolts) const noexcept;
};

// Simulates the follower at the given supply and fills the table (whose range
// must already be set). Takes a few seconds; never call it on the audio thread.
void buildOpAmpTable (OpAmpTable& table, double supplyVolts);

// The shared table for a supply: below 17 V the 16 V table, above 18.5 V the
// 19 V table, otherwise the 18 V table. Each is built on first use.
const OpAmpTable& opAmpTableFor (double supplyVolts);
