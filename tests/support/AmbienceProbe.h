#pragma once

#include "dsp/analog/stages/ConsoleAmbience.h"

// The ambience's private state, for tests that check its draws and phases or
// set two ambiences apart on purpose.
struct AmbienceProbe
{
    static RandomWalk& supplyDrift (ConsoleAmbience& a) { return a.supplyDrift; }
    static RandomWalk& mainsDrift (ConsoleAmbience& a) { return a.mainsDrift; }
    static SlowNoise& supplyNoise (ConsoleAmbience& a) { return a.supplyNoise; }
    static SlowNoise& railNoise (ConsoleAmbience& a) { return a.railNoise; }
    static std::mt19937& sagEngine (ConsoleAmbience& a) { return a.sagEngine; }
    static float& sag (ConsoleAmbience& a) { return a.sag; }
    static double humPhase (const ConsoleAmbience& a) { return a.humPhase; }
    static unsigned tickCounter (const ConsoleAmbience& a) { return a.tickCounter; }
    static float noiseFactor (const ConsoleAmbience& a) { return a.noiseFactor; }
};
