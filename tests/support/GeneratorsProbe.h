#pragma once

#include "dsp/strip/StripGenerators.h"

// The generators' private state, for tests that time the hiss's low-pass.
struct GeneratorsProbe
{
    static float& hissLowpass (StripGenerators& g) { return g.hissLowpass; }
    static float hissLowpassCoeff (const StripGenerators& g) { return g.hissLowpassCoeff; }
};
