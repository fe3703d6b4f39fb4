#pragma once

#include "RandomWalk.h"
#include "SinePhasor.h"
#include "SlowNoise.h"

#include <random>

// The slowly wandering environment of a console channel: the mains hum phase
// (50 Hz with a drifting frequency) and the +18.5 V supply rail with load sag,
// rectifier ripple, drift, noise and occasional sag events. It leaves the audio
// alone: process leaves humWave and railVoltage to be read, while advance
// and loadedRailVoltage give the same in two steps.
// Fixed seeds make every prepare replay the same random sequences.
struct ConsoleAmbience
{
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
    float loadedRailVoltage (const Frame& frame, float level) const noexcept
    {
        const float load = 0.5f * level + 0.05f;
        const float current = load * railLoadScale;
        return frame.supplyVolts - current + frame.rippleVolts + humAmplitude * frame.humWave;
    }

    static constexpr float humAmplitude = 1e-4f; // hum on the rail, relative

    double sampleRate = 48000.0;
    double humPhase = 0.0; // cycles, 0 .. 1
    float humWave = 0.0f;  // humWaveform at humPhase
    float humHz = 50.0f;
    RandomWalk supplyDrift;
    RandomWalk mainsDrift;
    SlowNoise supplyNoise;
    std::mt19937 sagEngine { 7 };
    float sagRatePerSecond = 1.0f / 60.0f;
    float sagAmplitude = -0.005f; // relative
    float sagDecaySeconds = 0.5f;
    float sag = 0.0f;
    float supplyFactor = 1.0f;    // 1 + drift + noise + sag
    unsigned tickCounter = 0;

    float railNominal = 18.5f; // volts
    float railDriftSensitivity = 0.0005f;
    float railLoadScale = 0.001f;
    float rippleAmount = 0.00054054054f; // 10 mV of ripple on 18.5 V
    float rippleFilterAmount = 1.0f;     // 0 .. 1, sets the ripple filter corner
    float ripplePhase = 0.0f;            // cycles
    float charge = 1.0f;
    float rippleFilterState = 0.0f;
    float noiseFactor = 0.0f;
    float railVoltage = 18.5f; // volts
    SlowNoise railNoise;

private:
    // Advances up to n samples, stopping after the first millisecond tick;
    // returns how many it advanced.
    int advanceToTick (Frame* frames, int n) noexcept;
    void millisecondTick() noexcept;
    // Calls visit (x, y) for every member that a frame reads or that advance
    // changes between ticks, x from this ambience and y from the other.
    template <typename Other, typename Visit>
    void visitFrameState (Other& other, Visit visit);
    bool inStepWith (ConsoleAmbience& other) noexcept;

    SinePhasor humPhasor;    // at humPhase
    SinePhasor ripplePhasor; // at ripplePhase

    // Per-rate constants, set in prepare.
    unsigned tickPeriodSamples = 48;
    float chargeCoeff = 0.0f;
    float rippleIncrement = 0.0f;
    float rippleFilterCoeff = 0.0f;
    float sagDecayPerTick = 1.0f;
};

// The mains hum's waveform, sin x + 0.03 sin 3x + 0.01 sin 5x, from s = sin x.
float humWaveform (double s) noexcept;
