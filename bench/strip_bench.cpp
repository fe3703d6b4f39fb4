// Real-time factor of a linked stereo pair of strips: one second of stereo
// audio per iteration at 44.1, 48 and 96 kHz, with the default settings and
// with every section switched in. realtime_factor is seconds of audio per
// second of CPU. Run: build-dsp/bench/strip_bench
#include "StripScenarios.h"
#include "StripTestSignal.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_StripStereoOneSecond (benchmark::State& state)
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
    state.SetLabel (scenarioName (scenario));
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                            benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_StripStereoOneSecond)
    ->ArgNames ({ "all_on", "rate" })
    ->ArgsProduct ({ { static_cast<int> (StripScenario::defaults), static_cast<int> (StripScenario::allOn) },
                     { 44100, 48000, 96000 } })
    ->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
