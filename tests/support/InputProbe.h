#pragma once

#include "dsp/strip/InputSection.h"

// The input section's private state, for tests that break the transformer's
// core on purpose and watch it recover.
struct InputProbe
{
    static TransformerModel& transformer (InputSection& s) { return s.transformer; }
    static float transformerLowpass (const InputSection& s) { return s.transformerLowpass; }
};
