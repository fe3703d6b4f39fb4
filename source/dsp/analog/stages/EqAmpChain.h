#pragma once

#include "EllipticHalfBand.h"
#include "OpAmpStage.h"
#include "dsp/strip/Biquad.h"
#include "dsp/strip/EqBand.h"

#include <array>
#include <cstddef>

// The four-band equaliser as the console builds it: every band filter is
// followed by its own amplifier, and the whole chain runs at twice the host
// rate between an up-sampling and a down-sampling elliptic lowpass, so that
// the amplifiers' harmonics above the host Nyquist frequency are removed
// instead of folding back.
class EqAmpChain
{
public:
    static constexpr int bandCount = 4;
    static constexpr double amplifierSupplyVolts = 19.0;
    static constexpr float proportionalQ = 0.7f; // Q grows by 70 % at +-18 dB
    static constexpr double oversamplingFactor = 2.0;

    // Clears every state, binds the amplifiers to the 19 V table (built on
    // first use, so never on the audio thread) and designs all bands.
    void prepare (double hostSampleRate);
    // The same with a given amplifier table, which must outlive the chain.
    void prepare (double hostSampleRate, const OpAmpTable& amplifierTable) noexcept;

    // Writes one band's settings and redesigns it; its filter state is kept.
    void setBand (int index, const EqBand& band) noexcept;
    void updateBand (int index) noexcept;
    void updateAllBands() noexcept;

    // One host-rate sample through the oversampled chain.
    float process (float x) noexcept;
    // count host-rate samples in place, each stage over a run of samples
    // before the next; the same result as process sample by sample.
    void processBlock (float* samples, int count) noexcept;
    // processBlock for two chains at once, side by side in two lanes, with
    // exactly the result of each chain's processBlock; for chains whose
    // amplifiers read the same table (see canPair). Where the processor has
    // AVX2, all four bands of both chains run at once in eight lanes (see
    // EqAmpChainEightLanes.cpp); Lanes::two keeps to the two-lane path.
    enum class Lanes
    {
        widest,
        two
    };
    static void processBlock (EqAmpChain& a, EqAmpChain& b, float* samplesA, float* samplesB, int count,
                              Lanes lanes = Lanes::widest) noexcept;
    static bool canPair (const EqAmpChain& a, const EqAmpChain& b) noexcept;
    static constexpr int maxRunSamples = 128; // host samples per run
    // One internal-rate sample through the four bands and their amplifiers.
    float processBands (float x) noexcept;

    double internalRate = 96000.0;
    std::array<EqBand, bandCount> bands {}; // LF, LMF, HMF, HF
    std::array<Biquad, bandCount> bandFilters {};

private:
    void processRun (float* samples, int count) noexcept;
    void processBand (std::size_t band, float* phases, int count) noexcept;
    static void processRun (EqAmpChain& a, EqAmpChain& b, float* samplesA, float* samplesB, int count, Lanes lanes) noexcept;
    static void processBand (EqAmpChain& a, EqAmpChain& b, std::size_t band, lanes::Float2* phases, int count) noexcept;
    static bool canRunEightLanes (const EqAmpChain& a, const EqAmpChain& b, int phaseCount) noexcept;
    static void processBandsEightLanes (EqAmpChain& a, EqAmpChain& b, lanes::Float2* phases, int phaseCount) noexcept;

    std::array<OpAmpStage, bandCount> bandAmps {};
    EllipticHalfBand upsampler, downsampler;
};
