#pragma once

#include "ChannelStrip.h"

// Runs numSamples samples in place through one strip (right and rightSamples
// nullptr) or a pair, giving exactly what calling left.processSample and then
// right.processSample for each sample in turn gives, but stage by stage over
// runs of samples, which lets the processor overlap the work of many samples.
// key is the side-chain shared by both strips; nullptr means silence.
// Allocates nothing.
void processStrips (ChannelStrip& left, ChannelStrip* right, float* leftSamples, float* rightSamples, const float* key,
                    int numSamples) noexcept;
