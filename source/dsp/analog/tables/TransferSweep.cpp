/*
 * Accumulates sweep outputs per input bin and turns them into a gap-free mean curve.
 */
#include "TransferSweep.h"

TransferSweepBins::TransferSweepBins (int binCount, double sweepRange, double binStep)
    : range (sweepRange), step (binStep),
      sums (static_cast<std::size_t> (binCount), 0.0), counts (static_cast<std::size_t> (binCount), 0)
{
}

int TransferSweepBins::binOf (double input) const noexcept
{
    // The cast truncates toward zero, so an input less than one step below -range still lands in
    // bin 0.
    const int bin = static_cast<int> ((input + range) / step);
    return bin >= 0 && bin < static_cast<int> (sums.size()) ? bin : -1;
}

void TransferSweepBins::add (int bin, double output) noexcept
{
    // No range check here: the bin must come from binOf and must not be -1.
    sums[static_cast<std::size_t> (bin)] += output;
    counts[static_cast<std::size_t> (bin)] += 1;
}

std::vector<double> TransferSweepBins::meanCurve (double valueBeforeFirst) const
{
    std::vector<double> mean (sums.size());
    double previous = valueBeforeFirst;
    for (std::size_t i = 0; i < sums.size(); ++i)
    {
        if (counts[i] > 0)
            previous = sums[i] / static_cast<double> (counts[i]);
        mean[i] = previous;
    }
    return mean;
}
