// Real-time factor of a linked stereo pair of strips: one second of stereo
// audio per iteration at 44.1, 48 and 96 kHz, with the default settings and
// with every section switched in, through the block path in host blocks of
// 512 samples and, for comparison, sample by sample. realtime_factor is
// seconds of audio per second of CPU. Run: build-dsp/bench/strip_bench
#include "StripScenarios.h"
#include "StripTestSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr size_t hostBlockSize = 512;

void reportRealtimeFactor (benchmark::State& state, StripScenario scenario)
{
    state.SetLabel (scenarioName (scenario));
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                            benchmark::Counter::kIsRate);
}

void BM_StripStereoBlocks (benchmark::State& state)
{
    const auto scenario = static_cast<StripScenario> (state.range (0));
    const auto sampleRate = static_cast<double> (state.range (1));
    const StereoSignal input = makeStripTestSignal (sampleRate, 1.0);
    auto pair = makeStripPair (scenario, sampleRate);
    std::vector<float> left (hostBlockSize), right (hostBlockSize);

    float sum = 0.0f;
    for (auto _ : state)
    {
        for (size_t start = 0; start < input.left.size(); start += hostBlockSize)
        {
            const size_t n = std::min (hostBlockSize, input.left.size() - start);
            std::copy_n (input.left.begin() + static_cast<std::ptrdiff_t> (start), n, left.begin());
            std::copy_n (input.right.begin() + static_cast<std::ptrdiff_t> (start), n, right.begin());
            pair->processBlock (left.data(), right.data(), static_cast<int> (n));
            sum += left[0] + right[0];
        }
        benchmark::DoNotOptimize (sum);
    }
    reportRealtimeFactor (state, scenario);
}

void BM_StripStereoSampleBySample (benchmark::State& state)
{
    const auto scenario = static_cast<StripScenario> (state.range (0));
    const auto sampleRate = static_cast<double> (state.range (1));
    const StereoSignal input = makeStripTestSignal (sampleRate, 1.0);
    auto pair = makeStripPair (scenario, sampleRate);

    float sum = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            float l = input.left[i], r = input.right[i];
            pair->process (l, r);
            sum += l + r;
        }
        benchmark::DoNotOptimize (sum);
    }
    reportRealtimeFactor (state, scenario);
}

void scenariosAndRates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "all_on", "rate" })
        ->ArgsProduct ({ { static_cast<int> (StripScenario::defaults), static_cast<int> (StripScenario::allOn) },
                         { 44100, 48000, 96000 } })
        ->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (BM_StripStereoBlocks)->Apply (scenariosAndRates);
BENCHMARK (BM_StripStereoSampleBySample)->Apply (scenariosAndRates);
BENCHMARK_MAIN();
