#pragma once

#include "dsp/DspMath.h"

#include <cmath>
#include <limits>

// Sine and cosine of a phase that advances in steps, without a sine call per
// step: a unit phasor in double precision turns by the step's angle. Whenever
// the step differs from the last one (a new frequency, a wrap of the phase, a
// step rounded differently) and after maxRunLength equal steps, both are
// evaluated afresh at the phase, so rounding never builds up over long runs.
struct SinePhasor
{
    // The phase is now phaseRadians, having moved on by stepRadians.
    void advance (double stepRadians, double phaseRadians) noexcept
    {
        if (stepRadians == step && runLength < maxRunLength)
        {
            const double turnedSine = sine * stepCosine + cosine * stepSine;
            cosine = cosine * stepCosine - sine * stepSine;
            sine = turnedSine;
            ++runLength;
            return;
        }
        step = stepRadians;
        stepSine = std::sin (stepRadians);
        stepCosine = std::cos (stepRadians);
        sine = std::sin (phaseRadians);
        cosine = std::cos (phaseRadians);
        runLength = 0;
    }

    bool sameBitsAs (const SinePhasor& other) const noexcept
    {
        return dsp::sameBits (sine, other.sine) && dsp::sameBits (cosine, other.cosine) && dsp::sameBits (step, other.step)
            && dsp::sameBits (stepSine, other.stepSine) && dsp::sameBits (stepCosine, other.stepCosine) && runLength == other.runLength;
    }

    static constexpr int maxRunLength = 4096;

    double sine = 0.0, cosine = 1.0;
    // NaN equals no step, so the first advance evaluates afresh.
    double step = std::numeric_limits<double>::quiet_NaN();
    double stepSine = 0.0, stepCosine = 1.0;
    int runLength = 0;
};
