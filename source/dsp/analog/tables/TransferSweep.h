#pragma once

#include <cstddef>
#include <vector>

// One linear input ramp of a transfer sweep: sample k of `samples` drives
// from + (to - from) * k / samples, so the end value itself is never reached.
struct SweepRamp
{
    double from;
    double to;
    int samples;

    double inputAt (int k) const noexcept
    {
        return from + (to - from) * static_cast<double> (k) / static_cast<double> (samples);
    }
};

// Averages the outputs of a slow sweep in bins of evenly spaced inputs
// (bin i starts at input i * step - range).
class TransferSweepBins
{
public:
    TransferSweepBins (int binCount, double range, double step);

    // Bin of an input, or -1 when the input lies outside every bin.
    int binOf (double input) const noexcept;
    void add (int bin, double output) noexcept;
    // Mean output per bin; an empty bin repeats the previous bin, and empty
    // bins before the first filled one take `valueBeforeFirst`.
    std::vector<double> meanCurve (double valueBeforeFirst) const;

private:
    double range, step;
    std::vector<double> sums;
    std::vector<int> counts;
};
