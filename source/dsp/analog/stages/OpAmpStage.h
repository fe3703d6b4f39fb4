#pragma once

#include "dsp/analog/tables/OpAmpTable.h"

// One op-amp gain stage of the console: the digital sample becomes volts,
// passes a 13 V/us slew limiter, the +-24 V input range and the follower's
// static transfer curve (with first-order antiderivative anti-aliasing),
// becomes a sample again and optionally loses its DC.
class OpAmpStage
{
public:
    // Binds the shared table for the supply (building it on first use, so
    // never on the audio thread) and clears the state.
    void prepare (double sampleRate, bool blockDc, double supplyVolts);
    // The same with a given transfer table, which must outlive the stage.
    void prepare (double sampleRate, bool blockDc, const OpAmpTable& transferTable) noexcept;

    float process (float x) noexcept;

    // Slew limiter, clip and anti-aliased transfer curve: volts in, volts out.
    // A NaN input counts as 0 V, so that no state ever becomes NaN.
    double shape (double volts) noexcept;

    static constexpr double voltsPerUnit = 3.472;
    static constexpr double unitsPerVolt = 0.28801843317972353; // 1 / 3.472

private:
    double curveAt (const std::vector<double>& curve, double volts) const noexcept;

    const OpAmpTable* table = nullptr;
    double inverseStep = 0.0;    // 1 / the table's step, for the per-sample lookups
    float slewLimitVolts = 0.0f; // largest change per sample
    float slewedInput = 0.0f;    // volts
    double previousInput = 0.0;  // last clipped input, volts
    double previousAntiderivative = 0.0; // table antiderivative at previousInput, when known
    bool previousAntiderivativeKnown = false;
    bool dcBlockerOn = false;
    float dcCoeff = 0.0f;
    float dcState = 0.0f;
};
