// Two equaliser chains side by side, chain a in the first lane and chain b in
// the second: every filter and amplifier of the chain runs once for both.
// Each lane does exactly what EqAmpChain::processRun does for its chain.
#include "EqAmpChain.h"

#include "OpAmpStagePair.h"
#include "dsp/strip/BiquadPair.h"

#include <algorithm>
#include <cstddef>

namespace
{
using lanes::Double2;
using lanes::Float2;

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }

// One sample through a band filter: float in, float out, double inside.
Float2 filterPhase (BiquadPair& filter, Float2 x) noexcept { return lanes::narrow (filter.process (lanes::widen (x))); }
} // namespace

bool EqAmpChain::canPair (const EqAmpChain& a, const EqAmpChain& b) noexcept
{
    for (std::size_t i = 0; i < a.bandAmps.size(); ++i)
        if (! OpAmpStagePair::canPair (a.bandAmps[i], b.bandAmps[i]))
            return false;
    return true;
}

void EqAmpChain::processBlock (EqAmpChain& a, EqAmpChain& b, float* samplesA, float* samplesB, int count, Lanes lanes) noexcept
{
    for (int start = 0; start < count; start += maxRunSamples)
        processRun (a, b, samplesA + start, samplesB + start, std::min (maxRunSamples, count - start), lanes);
}

void EqAmpChain::processRun (EqAmpChain& a, EqAmpChain& b, float* samplesA, float* samplesB, int count, Lanes lanes) noexcept
{
    std::array<Double2, 2 * maxRunSamples> wide;
    std::array<Float2, 2 * maxRunSamples> phases;
    const int phaseCount = 2 * count;

    for (int i = 0; i < count; ++i)
        wide[at (2 * i)] = oversamplingFactor * Double2 { samplesA[i], samplesB[i] };
    EllipticHalfBand::processSampleAndZeroPairs (a.upsampler, b.upsampler, wide.data(), count);
    for (int k = 0; k < phaseCount; ++k)
        phases[at (k)] = lanes::narrow (wide[at (k)]);

    if (lanes == Lanes::widest && canRunEightLanes (a, b, phaseCount))
        processBandsEightLanes (a, b, phases.data(), phaseCount);
    else
        for (std::size_t band = 0; band < bandCount; ++band)
            processBand (a, b, band, phases.data(), count);

    for (int k = 0; k < phaseCount; ++k)
        wide[at (k)] = lanes::widen (phases[at (k)]);
    EllipticHalfBand::processBlock (a.downsampler, b.downsampler, wide.data(), phaseCount);
    for (int i = 0; i < count; ++i)
    {
        samplesA[i] = static_cast<float> (wide[at (2 * i)][0]);
        samplesB[i] = static_cast<float> (wide[at (2 * i)][1]);
    }
}

// As EqAmpChain::processBand: a 0 dB band at rest is skipped, in each lane
// on its own, pair by pair.
void EqAmpChain::processBand (EqAmpChain& a, EqAmpChain& b, std::size_t band, Float2* phases, int count) noexcept
{
    BiquadPair filter (a.bandFilters[band], b.bandFilters[band]);
    OpAmpStagePair amp (a.bandAmps[band], b.bandAmps[band]);
    const lanes::Mask2 identity = filter.isIdentity();
    const bool filterMayRest = lanes::any (identity);
    for (int i = 0; i < count; ++i)
    {
        Float2 x = phases[2 * i], y = phases[2 * i + 1];
        const lanes::Mask2 resting = filterMayRest ? filter.passesUnchanged (identity) : lanes::Mask2 {};
        if (! lanes::any (resting)) [[likely]]
        {
            x = filterPhase (filter, x);
            y = filterPhase (filter, y);
        }
        else if (! lanes::all (resting))
        {
            // One lane rests: it keeps its samples and its (zero) state.
            const Double2 s1 = filter.s1, s2 = filter.s2;
            const auto restingF = __builtin_convertvector (resting, lanes::FloatMask2);
            x = lanes::select (restingF, x, filterPhase (filter, x));
            y = lanes::select (restingF, y, filterPhase (filter, y));
            filter.s1 = lanes::select (resting, s1, filter.s1);
            filter.s2 = lanes::select (resting, s2, filter.s2);
        }
        phases[2 * i] = amp.process (x);
        phases[2 * i + 1] = amp.process (y);
    }
    filter.storeStates (a.bandFilters[band], b.bandFilters[band]);
    amp.store (a.bandAmps[band], b.bandAmps[band]);
}
