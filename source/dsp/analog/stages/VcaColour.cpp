/*
 * Adds a gain-dependent colour to a VCA's signal: the gain reduction picks two neighbouring curves
 * of a table set and blends them linearly, and each curve is read with first-order antiderivative
 * anti-aliasing. prepare binds the set and builds a reader for every curve, so process must follow
 * it. The antiderivative at the previous input is cached per curve, with one bit per curve in
 * previousKnown.
 */
#include "VcaColour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void VcaColour::prepare (const VcaTableSet& tableSet) noexcept
{
    tables = &tableSet;
    for (size_t i = 0; i < deviationAt.size(); ++i)
    {
        deviationAt[i] = TransferCurveReader (tableSet.tables[i], tableSet.range, tableSet.step);
        antiderivativeAt[i] = TransferCurveReader (tableSet.antiderivatives[i], tableSet.range, tableSet.step);
    }
    previousInput = 0.0;
    previousKnown = 0;
}

float VcaColour::process (float x, float gainDb) noexcept
{
    const VcaTableSet& set = *tables;
    // A NaN input counts as 0 for the curves, but x itself is added back below, so the output is
    // non-finite and 0 is returned.
    const double xc = std::isnan (x) ? 0.0 : std::clamp (static_cast<double> (x), -set.range, set.range);

    // A NaN gain stays NaN here and turns the result non-finite (returns 0).
    const auto& points = set.gainReductionPointsDb;
    double g = std::abs (static_cast<double> (gainDb));
    if (g > points.back())
        g = points.back();

    int lower = 0;
    // The search stops two below the count, so upper is at most the last point; with points 0, 6
    // and 12 dB and g = 8, lower is 1 and w is 1/3.
    while (lower < VcaTableSet::gainReductionPointCount - 2 && g > points[static_cast<size_t> (lower + 1)])
        ++lower;
    const int upper = lower + 1;
    const double span = points[static_cast<size_t> (upper)] - points[static_cast<size_t> (lower)];
    // A span at or below coincidentPointsDb would divide by nearly nothing, so the lower curve is
    // taken alone.
    const double w = span > coincidentPointsDb ? (g - points[static_cast<size_t> (lower)]) / span : 0.0;
    // At a weight of exactly 0 the blend is the lower curve alone, so the
    // upper one is not read.
    const bool blend = w != 0.0;

    const double p = previousInput;
    double y;
    if (std::abs (xc - p) > adaaMinimumStep)
    {
        const double belowNow = antiderivativeAt[static_cast<size_t> (lower)](xc);
        // Read before previousKnown is cleared, which would drop the cache; the bit is then set
        // again only for curves read at xc, which becomes the next previous input.
        const double belowBefore = previousAntiderivativeAt (lower);
        double now = belowNow, before = belowBefore;
        previousKnown = 0;
        keepAntiderivative (lower, belowNow);
        if (blend)
        {
            const double aboveNow = antiderivativeAt[static_cast<size_t> (upper)](xc);
            now = belowNow + w * (aboveNow - belowNow);
            before = belowBefore + w * (previousAntiderivativeAt (upper) - belowBefore);
            keepAntiderivative (upper, aboveNow);
        }
        y = (now - before) / (xc - p);
    }
    else
    {
        const double v = 0.5 * (xc + p);
        const double below = deviationAt[static_cast<size_t> (lower)](v);
        y = blend ? below + w * (deviationAt[static_cast<size_t> (upper)](v) - below) : below;
        // No antiderivative was read at xc, so none is kept.
        previousKnown = 0;
    }
    previousInput = xc;

    // Large inputs keep their own size; only the colour comes from the clamped input.
    const double out = y + x;
    return std::isfinite (out) ? static_cast<float> (out) : 0.0f;
}

double VcaColour::previousAntiderivativeAt (int curve) const noexcept
{
    const auto i = static_cast<size_t> (curve);
    return (previousKnown & (1u << i)) != 0 ? previousAntiderivatives[i] : antiderivativeAt[i](previousInput);
}

void VcaColour::keepAntiderivative (int curve, double value) noexcept
{
    const auto i = static_cast<size_t> (curve);
    previousAntiderivatives[i] = value;
    previousKnown |= 1u << i;
}
