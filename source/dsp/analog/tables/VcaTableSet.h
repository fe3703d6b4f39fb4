#pragma once

#include <array>
#include <vector>

// Transfer curves of the transistor gain cell at six amounts of gain
// reduction: deviation of the output from the input (in digital full-scale
// units over +-8) and the running integral of each deviation.
struct VcaTableSet
{
    static constexpr int pointCount = 8192;
    static constexpr int gainReductionPointCount = 6;
    static constexpr double defaultRange = 8.0;

    double range = defaultRange;                           // inputs span +-range
    double step = 2.0 * defaultRange / (pointCount - 1);   // input spacing
    std::array<double, gainReductionPointCount> gainReductionPointsDb { 0.0, 5.0, 10.0, 15.0, 20.0, 24.0 };
    std::array<std::vector<double>, gainReductionPointCount> tables;          // deviation curves
    std::array<std::vector<double>, gainReductionPointCount> antiderivatives; // their integrals

    // Lookups of curve `point` (0 .. 5); clamp at the ends, interpolate linearly.
    double deviationAt (int point, double input) const noexcept;
    double antiderivativeAt (int point, double input) const noexcept;

    // The shared set, simulated on first call (about a second); never call the
    // first time on the audio thread.
    static const VcaTableSet& instance();
};

// Simulates the gain cell and fills every curve of the set.
void buildVcaTableSet (VcaTableSet& set);
