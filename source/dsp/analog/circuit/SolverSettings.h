#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Tolerances and limits of the nodal solver, shared by its source files.
namespace pccn::solver
{
inline constexpr double structuralZero = 1e-30;
// Keeps the rows of voltage-source branches (no diagonal) factorable without pivoting.
inline constexpr double emptyDiagonalConductance = 1e-9;
// Added to the diagonal once when a factorisation meets a zero pivot.
inline constexpr double singularRescue = 1e-12;
// Estimate the nonlinear stamps see while the structure is probed.
inline constexpr double probeVoltage = 0.01;

inline constexpr int newtonMaxIterations = 30;
inline constexpr int newtonCautiousIterations = 3;
inline constexpr double newtonCautiousStepVolts = 0.2;
inline constexpr double newtonStepVolts = 1.0;
inline constexpr double newtonTolerance = 1e-6;

inline constexpr int operatingPointMaxIterations = 1000;
inline constexpr double operatingPointStepVolts = 0.5;
inline constexpr double operatingPointTolerance = 1e-8;
// Time step that makes every companion capacitance vanish at DC.
inline constexpr double operatingPointDt = 1e9;

inline double largestMagnitude (const std::vector<double>& v) noexcept
{
    double m = 0.0;
    for (double e : v)
        m = std::max (m, std::abs (e));
    return m;
}

inline bool allFinite (const std::vector<double>& v) noexcept
{
    return std::all_of (v.begin(), v.end(), [] (double e) { return std::isfinite (e); });
}
} // namespace pccn::solver
