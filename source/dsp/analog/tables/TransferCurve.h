#pragma once

#include <cstddef>
#include <vector>

// Turns a swept mean output curve (point i at input i * step - range) into the
// stored form: deviation from the identity, shifted to 0 at input 0, smoothed
// with a (1 4 6 4 1)/16 kernel away from the two end points on each side, and
// its trapezoidal running integral starting at 0.
void makeDeviationCurve (const std::vector<double>& mean, double range, double step,
                         std::vector<double>& deviation, std::vector<double>& antiderivative);
