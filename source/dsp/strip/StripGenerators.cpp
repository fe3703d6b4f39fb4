/*
 * Produces a strip's per-sample gains and added signals for a run: smoothed input, fader and trim
 * gains, a 100 Hz tone, an output noise floor and a coloured hiss, each written into the chunk's
 * arrays. setGainTargets sets where the three one-pole smoothers head; advance, or advancePair for
 * two strips, then fills the gain arrays and after them the tone, noise and hiss arrays. Phase,
 * generator seeds and filter state carry over from run to run. prepare sets the coefficients for
 * the sample rate and resets the tone's phasor, but not the seeds.
 */
#include "StripGenerators.h"

#include "ChunkLanes.h"
#include "dsp/DspMath.h"

#include <algorithm>
#include <cstddef>

namespace
{
using lanes::Float2;

constexpr float hissLevel = 5.2e-8f;
constexpr float outputNoiseLevel = 3.9e-6f;
constexpr float toneLevel = 6.4e-6f;
constexpr double hissLowpassCoeffAt48k = 0.0045; // hiss colour, 4.6 ms

// 32-bit linear congruential generator; returns the new state.
int32_t nextLcg (int32_t seed) noexcept
{
    // The multiply and add are done unsigned, so they wrap modulo 2^32 with defined behaviour
    // before the result is turned back into int32_t.
    return static_cast<int32_t> (static_cast<uint32_t> (seed) * 1664525u + 1013904223u);
}

// Maps a generator state to -1 .. 1.
float lcgToUnit (int32_t seed) noexcept { return static_cast<float> (seed) / 2147483648.0f; }

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

void StripGenerators::prepare (double sampleRate) noexcept
{
    // The gains glide with a 10 ms time constant.
    smoothingCoeff = dsp::onePoleCoeff (0.01, sampleRate);
    // Radians per sample for 100 Hz: at 48 kHz, 2π·100/48000 ≈ 0.01309.
    toneOscIncrement = static_cast<float> (dsp::twoPi * 100.0 / sampleRate);
    tonePhasor = {};
    // Scales the 48 kHz per-sample value to the host rate, so the hiss colour stays the same at
    // any rate.
    hissLowpassCoeff = dsp::perSampleCoeffAtRate (hissLowpassCoeffAt48k, sampleRate);
}

void StripGenerators::setGainTargets (float newInput, float newFader, float newTrim, bool inputJumps) noexcept
{
    inputTarget = newInput;
    // With inputJumps the input gain lands on its target at once, while fader and trim still
    // glide.
    if (inputJumps)
        input = inputTarget;
    faderTarget = newFader;
    trimTarget = newTrim;
    // The first call puts all three smoothers on their targets, so nothing glides up from the
    // defaults.
    if (! gainsStarted)
    {
        input = inputTarget;
        fader = faderTarget;
        trim = trimTarget;
        gainsStarted = true;
    }
}

void StripGenerators::advance (StripChunk& c, int n) noexcept
{
    smoothGains (c, n);
    advanceToneNoiseAndHiss (c, n);
}

bool StripGenerators::gainsAtTargets() const noexcept
{
    return input == inputTarget && fader == faderTarget && trim == trimTarget;
}

void StripGenerators::smoothGains (StripChunk& c, int n) noexcept
{
    // At its target a smoother stays exactly there (its first step turns a
    // -0 into 0), so one step gives the whole run.
    const int steps = gainsAtTargets() ? std::min (n, 1) : n;
    const float k = smoothingCoeff;
    float in = input, fa = fader, tr = trim;
    for (int i = 0; i < steps; ++i)
    {
        in += (inputTarget - in) * k;
        fa += (faderTarget - fa) * k;
        tr += (trimTarget - tr) * k;
        c.inputGain[at (i)] = in;
        c.faderGain[at (i)] = fa;
        c.trimGain[at (i)] = tr;
    }
    // The samples after the steps repeat the last value, which is exact when the smoother rests at
    // its target.
    std::fill (c.inputGain.begin() + steps, c.inputGain.begin() + n, in);
    std::fill (c.faderGain.begin() + steps, c.faderGain.begin() + n, fa);
    std::fill (c.trimGain.begin() + steps, c.trimGain.begin() + n, tr);
    input = in;
    fader = fa;
    trim = tr;
}

void StripGenerators::advanceToneNoiseAndHiss (StripChunk& c, int n) noexcept
{
    float phase = toneOscPhase;
    SinePhasor phasor = tonePhasor;
    int32_t seed = noiseSeed;
    int32_t hissState = hissSeed;
    float lowpass = hissLowpass;
    for (int i = 0; i < n; ++i)
    {
        const float lastPhase = phase;
        phase += toneOscIncrement;
        if (phase > dsp::twoPiF)
            phase -= dsp::twoPiF;
        // The float phase's steps are exact in double; they change only where
        // the phase crosses a power of two or wraps.
        phasor.advance (static_cast<double> (phase) - lastPhase, phase);
        c.tone[at (i)] = toneLevel * static_cast<float> (phasor.sine);
        seed = nextLcg (seed);
        // Uniform white noise, -1 .. 1 scaled to the output noise level.
        c.noise[at (i)] = lcgToUnit (seed) * outputNoiseLevel;

        hissState = nextLcg (hissState);
        const float hissSample = lcgToUnit (hissState);
        lowpass += (hissSample - lowpass) * hissLowpassCoeff;
        // The hiss is mostly lowpassed noise with some raw noise mixed in: 5 parts lowpassed to
        // 0.78 parts raw, both scaled by hissLevel.
        c.hiss[at (i)] = (5.0f * lowpass + 0.78f * hissSample) * hissLevel;
    }
    // All state goes back to the members so that the next run continues from here.
    toneOscPhase = phase;
    tonePhasor = phasor;
    noiseSeed = seed;
    hissSeed = hissState;
    hissLowpass = lowpass;
}

// The gain smoothers, in lanes unless both strips' gains rest at their
// targets, and then the tone, noise and hiss.
void StripGenerators::advancePair (StripGenerators& a, StripChunk& ca, StripGenerators& b, StripChunk& cb, int n) noexcept
{
    // When both strips rest, each one-step path is cheaper than n steps in lanes.
    if (a.gainsAtTargets() && b.gainsAtTargets())
    {
        a.smoothGains (ca, n);
        b.smoothGains (cb, n);
    }
    else
        smoothGainsPair (a, ca, b, cb, n);
    advanceToneNoiseAndHissPair (a, ca, b, cb, n);
}

// As smoothGains, lane by lane.
void StripGenerators::smoothGainsPair (StripGenerators& a, StripChunk& ca, StripGenerators& b, StripChunk& cb, int n) noexcept
{
    // Strip a's values sit in lane 0 and b's in lane 1; unlike smoothGains, every one of the n
    // steps is taken.
    const Float2 k { a.smoothingCoeff, b.smoothingCoeff };
    const Float2 inputTarget { a.inputTarget, b.inputTarget }, faderTarget { a.faderTarget, b.faderTarget },
        trimTarget { a.trimTarget, b.trimTarget };
    Float2 input { a.input, b.input }, fader { a.fader, b.fader }, trim { a.trim, b.trim };
    for (int i = 0; i < n; ++i)
    {
        input += (inputTarget - input) * k;
        fader += (faderTarget - fader) * k;
        trim += (trimTarget - trim) * k;
        chunkLanes::store (ca.inputGain, cb.inputGain, i, input);
        chunkLanes::store (ca.faderGain, cb.faderGain, i, fader);
        chunkLanes::store (ca.trimGain, cb.trimGain, i, trim);
    }
    a.input = input[0];
    b.input = input[1];
    a.fader = fader[0];
    b.fader = fader[1];
    a.trim = trim[0];
    b.trim = trim[1];
}

// While the two strips' generator states agree to the bit, b takes a's.
void StripGenerators::advanceToneNoiseAndHissPair (StripGenerators& a, StripChunk& ca, StripGenerators& b, StripChunk& cb, int n) noexcept
{
    // Every generator state and coefficient must match to the bit, since only then would b's own
    // loop give exactly a's output.
    const bool inStep = dsp::sameBits (a.toneOscPhase, b.toneOscPhase) && dsp::sameBits (a.toneOscIncrement, b.toneOscIncrement)
                     && a.tonePhasor.sameBitsAs (b.tonePhasor) && a.noiseSeed == b.noiseSeed && a.hissSeed == b.hissSeed
                     && dsp::sameBits (a.hissLowpass, b.hissLowpass) && dsp::sameBits (a.hissLowpassCoeff, b.hissLowpassCoeff);
    // Strip a always runs its own loop; b either runs its own too or takes a's results.
    a.advanceToneNoiseAndHiss (ca, n);
    if (! inStep)
    {
        b.advanceToneNoiseAndHiss (cb, n);
        return;
    }
    // Copying a's arrays gives b what its own loop would have produced.
    std::copy_n (ca.tone.begin(), n, cb.tone.begin());
    std::copy_n (ca.noise.begin(), n, cb.noise.begin());
    std::copy_n (ca.hiss.begin(), n, cb.hiss.begin());
    // b takes a's state so that the two stay in step for the next run; the increment and the hiss
    // coefficient are already equal.
    b.toneOscPhase = a.toneOscPhase;
    b.tonePhasor = a.tonePhasor;
    b.noiseSeed = a.noiseSeed;
    b.hissSeed = a.hissSeed;
    b.hissLowpass = a.hissLowpass;
}
