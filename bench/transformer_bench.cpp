// Real-time factor of the microphone transformer's core alone, whose
// recursion waits on its own latency from sample to sample: one second of a
// -12 dBFS sine plus noise (the processor benchmark's signal) per iteration,
// one core per channel one after the other, or both channels in the two
// lanes of one pair. Run: build/bench/transformer_bench
#include "dsp/analog/stages/TransformerModelPair.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

std::vector<float> sinePlusNoise (float hz, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    std::vector<float> signal (static_cast<std::size_t> (sampleRate));
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.25f * std::sin (2.0f * 3.1415927f * hz * float (i) / float (sampleRate)) + noise (random);
    return signal;
}

struct StereoCores
{
    StereoCores()
    {
        std::mt19937 random (1);
        left = sinePlusNoise (440.0f, random);
        right = sinePlusNoise (550.0f, random);
        a.prepare (sampleRate);
        b.prepare (sampleRate);
    }

    std::vector<float> left, right;
    TransformerModel a, b;
};

void reportRealtimeFactor (benchmark::State& state)
{
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TransformerOneByOne (benchmark::State& state)
{
    StereoCores cores;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (float x : cores.left)
            sum += cores.a.process (x);
        for (float x : cores.right)
            sum += cores.b.process (x);
    }
    benchmark::DoNotOptimize (sum);
    reportRealtimeFactor (state);
}

void BM_TransformerPair (benchmark::State& state)
{
    StereoCores cores;
    lanes::Float2 sum {};
    for (auto _ : state)
    {
        TransformerModelPair pair (cores.a, cores.b);
        for (std::size_t i = 0; i < cores.left.size(); ++i)
            sum += pair.process (lanes::Float2 { cores.left[i], cores.right[i] });
        pair.store (cores.a, cores.b);
    }
    benchmark::DoNotOptimize (sum);
    reportRealtimeFactor (state);
}
} // namespace

BENCHMARK (BM_TransformerOneByOne)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TransformerPair)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
