#pragma once

#include "CircuitStage.h"

namespace kivpccn
{
// Long-tailed NPN pair gain cell: the signal drives Q1's base, Q2's base is
// grounded, and the output is Q1's collector (inverted, so the output gain is
// negative). The two devices differ by 2 % in saturation current, which gives
// the cell its even-order colour.
class PccnVca : public CircuitStage
{
public:
    double driveScale = 0.06;      // extra drive per dB of gain reduction
    double outputGainBase = 1.0;   // output gain at unity drive

protected:
    void build (double sampleRateHz) override;
};
} // namespace kivpccn
