#include "ProcessStrips.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// One strip's part of a run: its samples, working arrays, and the state and
// signal its dynamics started from, to take the run back to after a fault.
struct StripRun
{
    ChannelStrip* strip = nullptr;
    float* samples = nullptr;
    StripChunk chunk;
    ChannelStrip::OutputSide saved;
    StripChunk::Lane dynamicsInput;
    float startCompDb = 0.0f, startGateDb = 0.0f;
};

// The partner's compressor and gate parts as a linked strip reads them at
// each sample: one run earlier in the same sample (or the strip itself) has
// stepped already, one run later has not, and a strip outside the runs stands
// still.
void linkToPartner (StripRun* runs, int count, int index, int n) noexcept
{
    StripRun& run = runs[index];
    const ChannelStrip* partner = run.strip->partner;
    StripChunk::Lane compDb, gateDb;
    const auto found = std::find_if (runs, runs + count, [partner] (const StripRun& r) { return r.strip == partner; });
    const auto partnerIndex = static_cast<int> (found - runs);
    if (partnerIndex == count)
    {
        std::fill_n (compDb.begin(), n, partner->outputSide.dynamics.activeCompGainDb());
        std::fill_n (gateDb.begin(), n, partner->outputSide.dynamics.activeGateGainDb());
    }
    else if (partnerIndex <= index)
    {
        std::copy_n (found->chunk.compDb.begin(), n, compDb.begin());
        std::copy_n (found->chunk.gateDb.begin(), n, gateDb.begin());
    }
    else
    {
        compDb[0] = found->startCompDb;
        gateDb[0] = found->startGateDb;
        std::copy_n (found->chunk.compDb.begin(), n - 1, compDb.begin() + 1);
        std::copy_n (found->chunk.gateDb.begin(), n - 1, gateDb.begin() + 1);
    }
    run.strip->linkGains (run.chunk, compDb.data(), gateDb.data(), 0, n);
}

bool allFinite (const StripChunk& c, int n) noexcept
{
    return dsp::allFinite (c.audio.data(), n);
}

// A run in which some output was not finite: the per-sample path restarts
// that strip at that sample, which changes what a linked partner reads from
// then on. Take both strips back to where their dynamics began and go on
// sample by sample, as that path does; the stages before the dynamics do not
// depend on the partner, so their results stand until a strip restarts.
void replaySampleBySample (StripRun* runs, int count, const float* key, int n) noexcept
{
    for (int r = 0; r < count; ++r)
    {
        runs[r].strip->outputSide = runs[r].saved;
        std::copy_n (runs[r].dynamicsInput.begin(), n, runs[r].chunk.audio.begin());
    }
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < count; ++r)
        {
            StripRun& run = runs[r];
            float& sample = run.samples[i];
            sample = run.chunk.stale ? run.strip->processSample (sample, key != nullptr ? key[i] : 0.0f)
                                     : run.strip->finishSample (run.chunk, i);
        }
}

void processRun (StripRun* runs, int count, const float* key, int n) noexcept
{
    if (count == 2)
        ChannelStrip::beginChunkPair (*runs[0].strip, runs[0].chunk, runs[0].samples, *runs[1].strip, runs[1].chunk,
                                      runs[1].samples, key, n);
    else
        runs[0].strip->beginChunk (runs[0].chunk, runs[0].samples, key, n);
    for (int r = 0; r < count; ++r)
    {
        StripRun& run = runs[r];
        run.saved = run.strip->outputSide;
        std::copy_n (run.chunk.audio.begin(), n, run.dynamicsInput.begin());
        run.startCompDb = run.strip->outputSide.dynamics.activeCompGainDb();
        run.startGateDb = run.strip->outputSide.dynamics.activeGateGainDb();
        run.strip->runDynamics (run.chunk, 0, n);
    }
    for (int r = 0; r < count; ++r)
        if (runs[r].strip->isLinked())
            linkToPartner (runs, count, r, n);
    if (count == 2)
        ChannelStrip::processOutputStagesPair (*runs[0].strip, runs[0].chunk, *runs[1].strip, runs[1].chunk, n);
    else
        runs[0].strip->processOutputStages (runs[0].chunk, 0, n);

    for (int r = 0; r < count; ++r)
        if (! allFinite (runs[r].chunk, n))
        {
            replaySampleBySample (runs, count, key, n);
            return;
        }
    for (int r = 0; r < count; ++r)
        std::copy_n (runs[r].chunk.audio.begin(), n, runs[r].samples);
}
} // namespace

void processStrips (ChannelStrip& left, ChannelStrip* right, float* leftSamples, float* rightSamples, const float* key,
                    int numSamples) noexcept
{
    StripRun runs[2];
    const int count = right != nullptr ? 2 : 1;
    runs[0].strip = &left;
    runs[1].strip = right;
    for (int start = 0; start < numSamples; start += StripChunk::maxSamples)
    {
        const int n = std::min (StripChunk::maxSamples, numSamples - start);
        runs[0].samples = leftSamples + start;
        runs[1].samples = right != nullptr ? rightSamples + start : nullptr;
        processRun (runs, count, key != nullptr ? key + start : nullptr, n);
    }
}
