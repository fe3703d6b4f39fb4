#include "LangevinTable.h"

namespace
{
// Value, slope and curvature of L at x >= 0 in long double, where the closed
// forms lose few digits to their cancellations; below 0.01 the series.
struct Exact
{
    long double value, slope, curvature;
};

Exact exactAt (long double x) noexcept
{
    if (x < 0.01L)
    {
        const long double x2 = x * x;
        return { x * (1.0L / 3.0L - x2 / 45.0L + 2.0L * x2 * x2 / 945.0L - x2 * x2 * x2 / 4725.0L),
                 1.0L / 3.0L - x2 / 15.0L + 2.0L * x2 * x2 / 189.0L - 7.0L * x2 * x2 * x2 / 4725.0L,
                 x * (-2.0L / 15.0L + 8.0L * x2 / 189.0L - 14.0L * x2 * x2 / 1575.0L) };
    }
    const long double coth = 1.0L / std::tanh (x);
    const long double cosech2 = coth * coth - 1.0L;
    return { coth - 1.0L / x, 1.0L / (x * x) - cosech2, 2.0L * coth * cosech2 - 2.0L / (x * x * x) };
}
} // namespace

LangevinTable::LangevinTable() noexcept
{
    for (int i = 0; i < pointCount; ++i)
    {
        const Exact e = exactAt (static_cast<long double> (i) / pointsPerUnit);
        points[static_cast<size_t> (i)] = { static_cast<double> (e.value), static_cast<double> (e.slope), static_cast<double> (e.curvature) };
    }
}

const LangevinTable& langevinTable() noexcept
{
    static const LangevinTable table;
    return table;
}
