#include "EqAmpChain.h"

#include "dsp/strip/EqBandDesign.h"

#include <algorithm>
#include <cstddef>

namespace
{
std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

void EqAmpChain::prepare (double hostSampleRate)
{
    prepare (hostSampleRate, opAmpTableFor (amplifierSupplyVolts));
}

void EqAmpChain::prepare (double hostSampleRate, const OpAmpTable& amplifierTable) noexcept
{
    internalRate = oversamplingFactor * hostSampleRate;
    for (auto& filter : bandFilters)
        filter.clear();
    upsampler.clear();
    downsampler.clear();
    for (auto& amp : bandAmps)
        amp.prepare (internalRate, false, amplifierTable);
    updateAllBands();
}

void EqAmpChain::setBand (int index, const EqBand& band) noexcept
{
    bands[static_cast<std::size_t> (index)] = band;
    updateBand (index);
}

void EqAmpChain::updateBand (int index) noexcept
{
    const auto i = static_cast<std::size_t> (index);
    designEqBand (bandFilters[i], bands[i], internalRate, proportionalQ);
}

void EqAmpChain::updateAllBands() noexcept
{
    for (int i = 0; i < bandCount; ++i)
        updateBand (i);
}

float EqAmpChain::processBands (float x) noexcept
{
    for (std::size_t i = 0; i < bandFilters.size(); ++i)
        x = bandAmps[i].process (static_cast<float> (bandFilters[i].process (x)));
    return x;
}

float EqAmpChain::process (float x) noexcept
{
    processRun (&x, 1);
    return x;
}

void EqAmpChain::processBlock (float* samples, int count) noexcept
{
    for (int start = 0; start < count; start += maxRunSamples)
        processRun (samples + start, std::min (maxRunSamples, count - start));
}

// The internal rate runs as pairs of a signal phase and a zero phase: the
// up-sampler's output for the sample and for the zero inserted after it.
void EqAmpChain::processRun (float* samples, int count) noexcept
{
    std::array<double, 2 * maxRunSamples> wide;
    std::array<float, 2 * maxRunSamples> phases;
    const int phaseCount = 2 * count;

    // Zero insertion halves the level; the factor restores it.
    for (int i = 0; i < count; ++i)
        wide[at (2 * i)] = oversamplingFactor * samples[i];
    upsampler.processSampleAndZeroPairs (wide.data(), count);
    for (int k = 0; k < phaseCount; ++k)
        phases[at (k)] = static_cast<float> (wide[at (k)]);

    // Every band filter and amplifier takes the signal phase and then the
    // zero phase of each sample in turn; a band's filter and amplifier share
    // a loop, so that the processor overlaps the two recursions.
    for (std::size_t b = 0; b < bandFilters.size(); ++b)
        processBand (b, phases.data(), count);

    // Keep the signal phase; the zero phase only advances the filter.
    for (int k = 0; k < phaseCount; ++k)
        wide[at (k)] = phases[at (k)];
    downsampler.processBlock (wide.data(), phaseCount);
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<float> (wide[at (2 * i)]);
}

// A 0 dB band at rest leaves both phases exactly as they are, so its filter
// is skipped, pair by pair, as soon as it comes to rest. The loops run on
// copies of the filter and amplifier, which the stores to the phases cannot
// alias, so that their states stay in registers.
void EqAmpChain::processBand (std::size_t band, float* phases, int count) noexcept
{
    Biquad filter = bandFilters[band];
    OpAmpStage amp = bandAmps[band];
    const bool filterMayRest = filter.isIdentity();
    for (int i = 0; i < count; ++i)
    {
        float a = phases[2 * i], b = phases[2 * i + 1];
        if (! (filterMayRest && filter.passesUnchanged()))
        {
            a = static_cast<float> (filter.process (a));
            b = static_cast<float> (filter.process (b));
        }
        phases[2 * i] = amp.process (a);
        phases[2 * i + 1] = amp.process (b);
    }
    bandFilters[band] = filter;
    bandAmps[band] = amp;
}
