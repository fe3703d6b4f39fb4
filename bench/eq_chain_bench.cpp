// Real-time factor of the oversampled four-band equaliser with its
// amplifiers alone: one second of a -12 dBFS sine plus noise (the processor
// benchmark's signal) through a pair of chains, in blocks of 512 host
// samples, with every band at 0 dB (flat) or at +6 dB, in two lanes or in the
// widest the processor has. Run: build/bench/eq_chain_bench
#include "dsp/analog/stages/EqAmpChain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr std::size_t hostBlockSize = 512;

std::vector<float> sinePlusNoise (double rate, float hz, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    std::vector<float> signal (static_cast<std::size_t> (rate));
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.25f * std::sin (2.0f * 3.1415927f * hz * float (i) / float (rate)) + noise (random);
    return signal;
}

void BM_EqChainPair (benchmark::State& state)
{
    const auto sampleRate = static_cast<double> (state.range (0));
    const float gainDb = state.range (1) != 0 ? 6.0f : 0.0f;
    const auto lanes = state.range (2) != 0 ? EqAmpChain::Lanes::widest : EqAmpChain::Lanes::two;
    std::mt19937 random (1);
    const std::vector<float> inputLeft = sinePlusNoise (sampleRate, 440.0f, random);
    const std::vector<float> inputRight = sinePlusNoise (sampleRate, 550.0f, random);
    EqAmpChain left, right;
    for (auto* chain : { &left, &right })
    {
        chain->prepare (sampleRate);
        chain->setBand (0, { EqBandType::LowShelf, 100.0f, gainDb, 0.7f });
        chain->setBand (1, { EqBandType::Peak, 400.0f, gainDb, 1.0f });
        chain->setBand (2, { EqBandType::Peak, 3000.0f, gainDb, 1.0f });
        chain->setBand (3, { EqBandType::HighShelf, 10000.0f, gainDb, 0.7f });
    }
    std::vector<float> l (hostBlockSize), r (hostBlockSize);
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (std::size_t start = 0; start < inputLeft.size(); start += hostBlockSize)
        {
            const std::size_t n = std::min (hostBlockSize, inputLeft.size() - start);
            std::copy_n (inputLeft.begin() + static_cast<std::ptrdiff_t> (start), n, l.begin());
            std::copy_n (inputRight.begin() + static_cast<std::ptrdiff_t> (start), n, r.begin());
            EqAmpChain::processBlock (left, right, l.data(), r.data(), static_cast<int> (n), lanes);
            sum += l[0] + r[0];
        }
        benchmark::DoNotOptimize (sum);
    }
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_EqChainPair)
    ->ArgNames ({ "rate", "boosted", "widest" })
    ->ArgsProduct ({ { 48000 }, { 0, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
