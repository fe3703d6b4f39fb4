/*
 * Converts a swept mean curve into the deviation table and the antiderivative table that the
 * lookups read.
 */
#include "TransferCurve.h"

#include "TableLookup.h"

void makeDeviationCurve (const std::vector<double>& mean, double range, double step,
                         std::vector<double>& deviation, std::vector<double>& antiderivative)
{
    const std::size_t count = mean.size();
    std::vector<double> raw (count);
    for (std::size_t i = 0; i < count; ++i)
        raw[i] = mean[i] - (static_cast<double> (i) * step - range);
    // With 8192 points over ±8 this reads position 4095.5, the mean of raw[4095] and raw[4096].
    const double offsetAtZero = lookupTransferCurve (raw, range, step, 0.0);
    for (double& value : raw)
        value -= offsetAtZero;

    deviation = raw;
    // Reads raw, not deviation, so each point is smoothed from unsmoothed neighbours; the weights
    // sum to 16, so a flat stretch is unchanged.
    for (std::size_t i = 2; i + 2 < count; ++i)
        deviation[i] = (raw[i - 2] + 4.0 * raw[i - 1] + 6.0 * raw[i] + 4.0 * raw[i + 1] + raw[i + 2]) / 16.0;

    antiderivative.assign (count, 0.0);
    for (std::size_t i = 1; i < count; ++i)
        antiderivative[i] = antiderivative[i - 1] + (deviation[i - 1] + deviation[i]) / 2.0 * step;
}
