// Cost of the complete processor: one second of stereo audio at 44.1, 48 and
// 96 kHz, at the defaults and with every section on, as a real-time factor
// (seconds of audio per second of CPU), and bypassed by the host at 48 kHz;
// the first prepareToPlay of the process (which builds the shared transfer
// tables) and a later one; peak memory.
// Run: build/bench/plugin/processor_bench
#include "core/LXStripProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <sys/resource.h>

namespace
{
constexpr int blockSize = 512;

void set (LXStripProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Compressor, gate, both filters, every band boosted, the microphone path
// driven hard and the stereo link.
void switchEverythingOn (LXStripProcessor& p)
{
    set (p, "inLine", 1.0f);
    set (p, "inGain", 50.0f);
    set (p, "hpfOn", 1.0f);
    set (p, "hpfHz", 80.0f);
    set (p, "lpfOn", 1.0f);
    set (p, "lpfHz", 12000.0f);
    set (p, "gateMode", 2.0f);
    set (p, "gateThr", -25.0f);
    set (p, "compOn", 1.0f);
    set (p, "compThr", -10.0f);
    for (const char* gain : { "loGain", "m1Gain", "m2Gain", "hiGain" })
        set (p, gain, 6.0f);
    set (p, "linkMode", 1.0f);
}

// One second of a -12 dBFS sine plus noise, different in the two channels.
juce::AudioBuffer<float> testSignal (double rate)
{
    const int samples = static_cast<int> (rate);
    juce::AudioBuffer<float> signal (2, samples);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            signal.setSample (c, i, 0.25f * std::sin (2.0f * 3.1415927f * (440.0f + 110.0f * float (c)) * float (i) / float (rate)) + noise (random));
    return signal;
}

void renderOneSecondStereo (benchmark::State& state, bool bypassed)
{
    const double rate = static_cast<double> (state.range (0));
    LXStripProcessor processor;
    if (state.range (1) != 0)
        switchEverythingOn (processor);
    processor.getBypassParameter()->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    processor.prepareToPlay (rate, blockSize);
    const auto signal = testSignal (rate);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int samples = std::min (blockSize, signal.getNumSamples() - start);
            block.setSize (2, samples, false, false, true);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, signal, c, start, samples);
            processor.processBlock (block, midi);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    // One iteration is one second of audio: iterations per CPU second.
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OneSecondStereo (benchmark::State& state) { renderOneSecondStereo (state, false); }

// Bypassed by the host: the strips go on running beside a copy of the input.
void BM_BypassedOneSecondStereo (benchmark::State& state) { renderOneSecondStereo (state, true); }

void BM_LaterPrepare (benchmark::State& state)
{
    LXStripProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    for (auto _ : state)
        processor.prepareToPlay (state.iterations() % 2 == 0 ? 44100.0 : 48000.0, blockSize);
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0;
}
} // namespace

BENCHMARK (BM_OneSecondStereo)->ArgNames ({ "rate", "all_on" })->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BypassedOneSecondStereo)->ArgNames ({ "rate", "all_on" })->ArgsProduct ({ { 48000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LaterPrepare)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The first prepare of the process builds the transfer tables; only a
    // fresh process can measure it, so it is timed once here.
    {
        LXStripProcessor processor;
        const auto wallStart = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        processor.prepareToPlay (48000.0, blockSize);
        const double cpuMs = 1000.0 * double (std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wallMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart).count();
        benchmark::AddCustomContext ("first_prepare_wall_ms", std::to_string (wallMs));
        benchmark::AddCustomContext ("first_prepare_cpu_ms", std::to_string (cpuMs));
    }

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf ("peak resident memory: %.1f MB\n", peakResidentMegabytes());
    return 0;
}
