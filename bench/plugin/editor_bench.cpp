// Cost of the open editor, at rest and with music playing, at 100 % and
// 200 %: the share of one core that its timers and the painting they cause
// take. The editor is opened offscreen: a root component records every area
// the editor asks to have repainted, as a window would collect it, and each
// tick paints exactly that area into an image. The editor's 41 ms timer and
// the output meter's 33 ms timer fire on a simulated clock; between ticks the
// processor plays pink noise at about -18 dBFS (or silence), untimed.
// Run: build/bench/plugin/editor_bench
#include "controls/LedBargraph.h"
#include "core/LXStripProcessor.h"
#include "support/RepaintRecorder.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int editorTickMs = 41, meterTickMs = 33;

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// Pink noise (Paul Kellet's economy filter on white noise), both channels alike.
struct PinkNoise
{
    float next()
    {
        const float white = uniform (random);
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return 0.05f * (b0 + b1 + b2 + white * 0.1848f);
    }
    std::mt19937 random { 7 };
    std::uniform_real_distribution<float> uniform { -1.0f, 1.0f };
    float b0 = 0, b1 = 0, b2 = 0;
};

template <typename T>
T* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<T*> (child))
            return found;
        if (auto* found = findChild<T> (*child))
            return found;
    }
    return nullptr;
}

// One simulated second per iteration; the counter is the editor's CPU time
// per second of wall-clock time, in percent of one core.
void BM_EditorSecond (benchmark::State& state)
{
    const float scale = static_cast<float> (state.range (0)) / 100.0f;
    const bool playing = state.range (1) != 0;
    LXStripProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::Component root;
    root.setSize (editor->getWidth(), editor->getHeight());
    root.addAndMakeVisible (*editor);
    root.setVisible (true);
    auto& dirty = RepaintRecorder::installOn (root);
    auto& editorTimer = dynamic_cast<juce::Timer&> (*editor);
    editorTimer.stopTimer();
    auto& meter = *findChild<razeve::LedBargraph> (*editor);
    meter.stopTimer();
    editor->setSize (juce::roundToInt (470 * scale), juce::roundToInt (550 * scale));
    root.setSize (editor->getWidth(), editor->getHeight());
    juce::Image window (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
    { juce::Graphics g (window); editor->paintEntireComponent (g, true); }
    dirty.area.clear();

    PinkNoise pink;
    juce::AudioBuffer<float> block (2, 48);
    juce::MidiBuffer midi;
    int audioMs = 0;
    const auto playUntil = [&] (int ms) {
        for (; audioMs < ms; ++audioMs) // 1 ms blocks of 48 samples
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const float x = playing ? pink.next() : 0.0f;
                block.setSample (0, i, x);
                block.setSample (1, i, x);
            }
            processor.processBlock (block, midi);
        }
    };

    int nextEditorTick = editorTickMs, nextMeterTick = meterTickMs, clockMs = 0;
    // One simulated second of the timers and the painting they cause; returns
    // the editor's CPU time in it.
    const auto runSecond = [&] {
        double editorSeconds = 0.0;
        for (const int end = clockMs + 1000; std::min (nextEditorTick, nextMeterTick) < end;)
        {
            const bool editorFirst = nextEditorTick <= nextMeterTick;
            const int now = editorFirst ? nextEditorTick : nextMeterTick;
            playUntil (now);
            const double start = threadSeconds();
            if (editorFirst)
                editorTimer.timerCallback(), nextEditorTick += editorTickMs;
            else
                meter.timerCallback(), nextMeterTick += meterTickMs;
            if (! dirty.area.isEmpty())
            {
                juce::Graphics g (window);
                g.reduceClipRegion (dirty.area);
                editor->paintEntireComponent (g, true);
                dirty.area.clear();
            }
            editorSeconds += threadSeconds() - start;
        }
        clockMs += 1000;
        return editorSeconds;
    };
    runSecond(); // the editor settles after opening: the meters reach the signal

    double totalSeconds = 0.0;
    for (auto _ : state)
    {
        const double editorSeconds = runSecond();
        state.SetIterationTime (editorSeconds);
        totalSeconds += editorSeconds;
    }
    state.counters["core_percent"] = 100.0 * totalSeconds / static_cast<double> (state.iterations());
}
} // namespace

BENCHMARK (BM_EditorSecond)->ArgNames ({ "scale", "playing" })->ArgsProduct ({ { 100, 200 }, { 0, 1 } })->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
