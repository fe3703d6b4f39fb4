#include "EqAmpChain.h"

#include "dsp/strip/EqBandDesign.h"

#include <cstddef>

namespace
{
constexpr double oversamplingFactor = 2.0;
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
    // Zero insertion halves the level; the factor restores it. The inserted
    // zero only advances the up-sampler.
    auto a = static_cast<float> (upsampler.process (oversamplingFactor * x));
    auto b = static_cast<float> (upsampler.processZeroInput());

    // Every band filter and amplifier takes the signal phase and then the
    // zero phase, just as when each phase runs through the whole chain in
    // turn; stepping the two phases band by band lets the processor overlap
    // their work.
    for (std::size_t i = 0; i < bandFilters.size(); ++i)
    {
        // A 0 dB band at rest leaves both phases exactly as they are.
        Biquad& filter = bandFilters[i];
        if (! filter.passesUnchanged())
        {
            a = static_cast<float> (filter.process (a));
            b = static_cast<float> (filter.process (b));
        }
        a = bandAmps[i].process (a);
        b = bandAmps[i].process (b);
    }

    // Keep the signal phase; the zero phase only advances the filter.
    const double y = downsampler.process (a);
    downsampler.process (b);
    return static_cast<float> (y);
}
