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

// The cubic in u from 0 to 1 that meets f and its derivative d (per unit of
// u) at both ends: a0 + a1 u + a2 u^2 + a3 u^3.
void hermiteCubic (long double f0, long double d0, long double f1, long double d1, double* a) noexcept
{
    a[0] = static_cast<double> (f0);
    a[1] = static_cast<double> (d0);
    a[2] = static_cast<double> (3.0L * (f1 - f0) - 2.0L * d0 - d1);
    a[3] = static_cast<double> (2.0L * (f0 - f1) + d0 + d1);
}
} // namespace

LangevinTable::LangevinTable() noexcept
{
    constexpr long double spacing = 1.0L / pointsPerUnit;
    Exact start = exactAt (0.0L);
    for (int i = 0; i < intervalCount; ++i)
    {
        const Exact end = exactAt (static_cast<long double> (i + 1) / pointsPerUnit);
        Interval& interval = intervals[static_cast<size_t> (i)];
        hermiteCubic (start.value, start.slope * spacing, end.value, end.slope * spacing, interval.value);
        hermiteCubic (start.slope, start.curvature * spacing, end.slope, end.curvature * spacing, interval.slope);
        start = end;
    }
}

const LangevinTable& langevinTable() noexcept
{
    static const LangevinTable table;
    return table;
}
