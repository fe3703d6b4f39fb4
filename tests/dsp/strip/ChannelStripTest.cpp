#include "dsp/strip/ChannelStrip.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ChannelStrip, SilenceGivesOnlyOutputNoise)
{
    ChannelStrip strip;
    strip.prepare (48000.0);
    strip.update (StripSettings {});
    // Let the start-up transient of the amplifiers' rest offsets die away.
    for (int i = 0; i < 96000; ++i)
        strip.processSample (0.0f, 0.0f);
    float peak = 0.0f;
    for (int i = 0; i < 48000; ++i)
        peak = std::max (peak, std::abs (strip.processSample (0.0f, 0.0f)));
    EXPECT_LE (peak, 4.0e-6f);
    EXPECT_GT (peak, 3.0e-6f);
    EXPECT_LT (strip.outputSide.activity, 1e-6f);
}
