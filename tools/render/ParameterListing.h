#pragma once

#include "HostedPlugin.h"

// The text of --list: the plug-in's identity, then every parameter that
// --set takes (ID, name, unit, range or choices, default, and what a
// threshold's 0 dB means), then the output-only meters apart.
juce::String describeParameters (const HostedPlugin& plugin);
