#include "ChannelStrip.h"

#include "EqBandSettings.h"
#include "dsp/DspMath.h"
#include "dsp/analog/tables/SharedTables.h"

#include <algorithm>
#include <cmath>
#include <memory>

using dsp::dbToGain;
using dsp::onePoleCoeff;

namespace
{
// Per-sample coefficients of the console's own followers as set at 48 kHz;
// prepare keeps their times at every other rate.
constexpr double autoGainCoeffAt48k = 0.0006;     // automatic makeup, 34.7 ms
constexpr double activityRiseCoeffAt48k = 0.02;   // signal activity rises in 1.0 ms
constexpr double activityFallCoeffAt48k = 0.0003; // and falls in 69 ms
} // namespace

void ChannelStrip::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // The first prepare of the process builds the shared tables side by side
    // instead of one after the other as the stages below ask for them.
    prepareSharedTables();
    ambience.prepare (sampleRate);
    generators.prepare (sampleRate);
    inputSection.prepare (sampleRate);
    outputSide.eqAmp.prepare (sampleRate, false, 19.0);
    outputSide.outputAmp.prepare (sampleRate, true, 16.0);

    outputLowpassCoeff = onePoleCoeff (0.18, sampleRate);
    autoGainCoeff = dsp::perSampleCoeffAtRate (autoGainCoeffAt48k, sampleRate);
    activityRiseCoeff = dsp::perSampleCoeffAtRate (activityRiseCoeffAt48k, sampleRate);
    activityFallCoeff = dsp::perSampleCoeffAtRate (activityFallCoeffAt48k, sampleRate);

    // The VCA colour takes the shared gain-reduction tables here.
    outputSide.vcaColour.prepare (VcaTableSet::instance());
    outputSide.dynamics.prepare (sampleRate);
    outputSide.eq.prepare (sampleRate);
    latencySamples = 0;
    settingsApplied = false;
}

void ChannelStrip::update (const StripSettings& s) noexcept
{
    // The settings usually stand still from block to block, and then every
    // coefficient below would come out as it is.
    if (settingsApplied && s == settings)
        return;
    settingsApplied = true;
    settings = s;
    stereoLink = s.linkMode == 1;
    // Switching between microphone and line changes the gain at once. A new
    // or restarted strip starts at its settings: gliding there from 0 dB
    // would play the first tens of milliseconds at the wrong level (a loud
    // blip with the fader down). A later prepare keeps the gains where they
    // are, so every change after the first glides.
    generators.setGainTargets (dbToGain (s.lineSelected ? s.lineGain : s.inGain), dbToGain (s.fader), dbToGain (s.outTrim),
                               s.lineSelected != inputSection.lineSelected());
    inputSection.update (s);

    outputSide.dynamics.update (s);
    makeupGain = dbToGain (s.compMkp);

    const auto bands = eqBandsForSettings (s);
    for (int i = 0; i < EqAmpChain::bandCount; ++i)
        outputSide.eq.setBand (i, bands[static_cast<size_t> (i)]);
}

float ChannelStrip::processSample (float x, float key) noexcept
{
    StripChunk c;
    beginChunk (c, &x, &key, 1);
    return finishSample (c, 0);
}

float ChannelStrip::finishSample (StripChunk& c, int i) noexcept
{
    runDynamics (c, i, 1);
    if (isLinked())
    {
        const float partnerCompDb = partner->outputSide.dynamics.activeCompGainDb();
        const float partnerGateDb = partner->outputSide.dynamics.activeGateGainDb();
        linkGains (c, &partnerCompDb, &partnerGateDb, i, 1);
    }
    processOutputStages (c, i, 1);
    const float y = c.audio[static_cast<size_t> (i)];
    if (std::isfinite (y))
        return y;
    restartAfterFault();
    c.stale = true;
    return 0.0f;
}

// A non-finite output means some state of the chain has gone non-finite and
// would keep the channel silent from now on: start afresh as a new strip with
// the present rate, settings and partner. The strip is a heap-free value and
// the tables are already built, so this allocates nothing.
void ChannelStrip::restartAfterFault() noexcept
{
    const StripSettings lastSettings = settings;
    ChannelStrip* const linkedPartner = partner;
    const double rate = sampleRate;
    // Rebuilt in place: the strip is too large for a temporary on an audio
    // thread's stack.
    std::destroy_at (this);
    std::construct_at (this);
    partner = linkedPartner;
    prepare (rate);
    update (lastSettings);
}
