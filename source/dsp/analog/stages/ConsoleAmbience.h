#pragma once

#include "RandomWalk.h"
#include "SinePhasor.h"
#include "SlowNoise.h"

#include <random>

// The slowly wandering environment of a console channel: the mains hum phase
// (50 Hz with a drifting frequency) and the +18.5 V supply rail with load sag,
// rectifier ripple, drift, noise and occasional sag events. It leaves the audio
// alone: advance gives a sample's frame, whose rail the strip loads with its
// level (loadedRailVoltage); process does both and keeps the rail to be read.
// Fixed seeds make every prepare replay the same random sequences.
class ConsoleAmbience
{
public:
    void prepare (double newSampleRate) noexcept;
    // The part of one sample that does not depend on the level: the rail is
    // supplyVolts - load current + rippleVolts + the hum on the rail.
    struct Frame
    {
        float humWave;
        float supplyVolts;
        float rippleVolts;
    };

    // One sample; level is the strip's rectified output level.
    void process (float level) noexcept;
    // The rail voltage of the last process.
    float railVoltage() const noexcept { return loadedRail; }
    // Advances one sample without a level, so that a run of samples can be
    // worked out ahead of the audio.
    Frame advance() noexcept;
    // n advances at once, with the same frames.
    void advanceRun (Frame* frames, int n) noexcept;
    // Advances two ambiences by n samples. Two strips prepared alike keep
    // ambiences in step (every value a frame depends on the same): while b
    // is in step with a, it takes a's frames and runs only its own
    // millisecond ticks, whose draws keep it in step or set it apart.
    static void advancePair (ConsoleAmbience& a, ConsoleAmbience& b, Frame* framesA, Frame* framesB, int n) noexcept;
    // The rail voltage of a frame under the load of a level.
    static float loadedRailVoltage (const Frame& frame, float level) noexcept
    {
        const float load = 0.5f * level + 0.05f;
        const float current = load * railLoadScale;
        return frame.supplyVolts - current + frame.rippleVolts + humAmplitude * frame.humWave;
    }

    static constexpr float humAmplitude = 1e-4f; // hum on the rail, relative
    static constexpr float railNominal = 18.5f;  // volts
    static constexpr float railLoadScale = 0.001f;

private:
    friend struct AmbienceProbe; // the tests' view of the state

    // Advances up to n samples, stopping after the first millisecond tick;
    // returns how many it advanced.
    int advanceToTick (Frame* frames, int n) noexcept;
    void millisecondTick() noexcept;
    // Calls visit (x, y) for every member that a frame reads or that advance
    // changes between ticks, x from this ambience and y from the other.
    template <typename Other, typename Visit>
    void visitFrameState (Other& other, Visit visit);
    bool inStepWith (ConsoleAmbience& other) noexcept;

    static constexpr float humHz = 50.0f;
    static constexpr float sagRatePerSecond = 0.011111111f; // one event per 90 s on average
    static constexpr float sagAmplitude = -0.00005f;        // relative
    static constexpr float sagDecaySeconds = 0.7f;
    static constexpr float railDriftSensitivity = 0.0005f;
    static constexpr float rippleAmount = 0.00054054054f; // 10 mV of ripple on 18.5 V
    static constexpr float rippleFilterHz = 50.0f;        // the ripple filter's corner

    double sampleRate = 48000.0;
    double humPhase = 0.0; // cycles, 0 .. 1
    SinePhasor humPhasor;  // at humPhase
    RandomWalk supplyDrift;
    RandomWalk mainsDrift;
    SlowNoise supplyNoise;
    std::mt19937 sagEngine { 7 };
    float sag = 0.0f;
    float supplyFactor = 1.0f; // 1 + drift + noise + sag
    unsigned tickCounter = 0;

    float ripplePhase = 0.0f; // cycles
    SinePhasor ripplePhasor;  // at ripplePhase
    float charge = 1.0f;
    float rippleFilterState = 0.0f;
    float noiseFactor = 0.0f;
    float loadedRail = railNominal; // volts
    SlowNoise railNoise;

    // Per-rate constants, set in prepare.
    unsigned tickPeriodSamples = 48;
    float chargeCoeff = 0.0f;
    float rippleIncrement = 0.0f;
    float rippleFilterCoeff = 0.0f;
    float sagDecayPerTick = 1.0f;
};

// The mains hum's waveform, sin x + 0.03 sin 3x + 0.01 sin 5x, from s = sin x.
float humWaveform (double s) noexcept;
