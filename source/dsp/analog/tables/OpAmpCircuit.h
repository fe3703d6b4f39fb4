#pragma once

#include "dsp/analog/circuit/Circuit.h"

// Adds the discrete two-stage op-amp wired as a unity-gain follower to an
// empty circuit: emitter-degenerated NPN input pair with tail resistor, PNP
// current-mirror load, PNP gain stage with Miller capacitor, 100 kohm load.
// Input: the input slot of source "Vsig"; output: node "out".
void addOpAmpFollower (pccn::Circuit& circuit, double supplyVolts);
