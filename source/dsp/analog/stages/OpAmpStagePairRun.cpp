// Two op-amp stages over a run of samples. Across time the stage's common
// path has no recursion: a sample's output depends on its input and the one
// before. So four samples of both stages go into eight lanes (lanes 2i and
// 2i + 1: sample i of stage a and of stage b), each lane taking the input
// before it from the lane two below, and the states from the last lanes.
// Steps too small for the difference quotient, which quiet signals take
// often, run in the lanes as well; where any of the eight is slew-limited,
// clipped or outside the curve, the four samples run through the stages
// one by one. Either way each sample gets exactly what OpAmpStage::process
// gives it.
#include "OpAmpStagePair.h"

#include "OpAmpCommonPath.h"
#include "dsp/DspMath.h"
#include "dsp/EightLanes.h"

#include <array>
#include <cstddef>

using eight::Double8;
using eight::interleave;
using eight::lastPair;
using eight::previous;

namespace
{
constexpr int samplesPerStep = 4;

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }
} // namespace

// The shaped outputs of four samples of both stages where none is
// slew-limited or clipped and every input and input before is inside the
// curve, but some step is too small for the difference quotient or some
// stage starts without the antiderivative at its input before: the
// branches of OpAmpStage::shape that quiet signals take at nearly every
// sample. Leaves each stage's state after its last sample.
[[LX_EIGHT_LANES]] inline Double8 OpAmpStagePair::withSmallSteps (OpAmpStage& a, OpAmpStage& b, Double8 volts, Double8 before) noexcept
{
    const OpAmpCommonPath path (a);
    const eight::Mask8 small = OpAmpCommonPath::smallSteps (volts, before);
    // Each sample's antiderivative at its input before is the one read at
    // the sample before it, as every sample reads its own here; the first
    // samples take the stage's, or read it where the stage does not know it.
    const auto antiderivativeBefore = [] (const OpAmpStage& s)
    { return s.previousAntiderivativeKnown ? s.previousAntiderivative : s.antiderivativeAt (s.previousInput); };
    const Double8 az = path.antiderivativeAt (volts);
    const Double8 ap = previous (_mm_setr_pd (antiderivativeBefore (a), antiderivativeBefore (b)), az);
    const Double8 shaped = eight::select (small, path.midpointOutput (volts, before), OpAmpCommonPath::output (volts, before, az, ap));

    std::array<double, 2 * samplesPerStep> antiderivatives, inputs;
    eight::store (antiderivatives.data(), az);
    eight::store (inputs.data(), volts);
    const int smallBits = eight::laneBits (small);
    OpAmpStage* stages[] { &a, &b };
    for (std::size_t c = 0; c < 2; ++c)
    {
        OpAmpStage& s = *stages[c];
        for (std::size_t k = 0; k < samplesPerStep; ++k)
        {
            const std::size_t lane = 2 * k + c;
            // A small step leaves the antiderivative unknown, and as it was.
            s.previousAntiderivativeKnown = (smallBits & (1 << lane)) == 0;
            if (s.previousAntiderivativeKnown)
                s.previousAntiderivative = antiderivatives[lane];
        }
        s.previousInput = inputs[2 * samplesPerStep - 2 + c];
        s.slewedInput = static_cast<float> (s.previousInput);
    }
    return shaped;
}

[[gnu::target ("avx2")]] void OpAmpStagePair::processRun (OpAmpStage& a, OpAmpStage& b, float* samplesA, float* samplesB, int n) noexcept
{
    int i = 0;
    if (eight::hasEightLanes())
    {
        const OpAmpCommonPath path (a);
        const __m128d slewLimitPair = _mm_setr_pd (a.slewLimitVolts, b.slewLimitVolts);
        const Double8 slewLimit { _mm256_broadcast_pd (&slewLimitPair), _mm256_broadcast_pd (&slewLimitPair) };

        for (; i + samplesPerStep <= n; i += samplesPerStep)
        {
            const Double8 volts = interleave (samplesA + i, samplesB + i) * eight::both (OpAmpStage::voltsPerUnit);
            const Double8 before = previous (_mm_setr_pd (a.previousInput, b.previousInput), volts);
            const Double8 slewedBefore = previous (_mm_setr_pd (a.slewedInput, b.slewedInput), eight::roundToFloat (volts));
            Double8 shaped;
            if (path.commonLanes (volts, before, slewedBefore, slewLimit) == 0xff && a.previousAntiderivativeKnown
                && b.previousAntiderivativeKnown) [[likely]]
            {
                const Double8 az = path.antiderivativeAt (volts);
                const Double8 ap = previous (_mm_setr_pd (a.previousAntiderivative, b.previousAntiderivative), az);
                shaped = OpAmpCommonPath::output (volts, before, az, ap);

                std::array<double, 2> lastVolts, lastAntiderivative;
                _mm_storeu_pd (lastVolts.data(), lastPair (volts));
                _mm_storeu_pd (lastAntiderivative.data(), lastPair (az));
                OpAmpStage* stages[] { &a, &b };
                for (std::size_t c = 0; c < 2; ++c)
                {
                    OpAmpStage& s = *stages[c];
                    s.slewedInput = static_cast<float> (lastVolts[c]);
                    s.previousInput = lastVolts[c];
                    s.previousAntiderivative = lastAntiderivative[c];
                }
            }
            else if (path.unlimitedLanes (volts, before, slewedBefore, slewLimit) == 0xff)
                shaped = withSmallSteps (a, b, volts, before);
            else
            {
                for (int k = i; k < i + samplesPerStep; ++k)
                {
                    samplesA[k] = a.process (samplesA[k]);
                    samplesB[k] = b.process (samplesB[k]);
                }
                continue;
            }

            if (a.dcBlockerOn)
            {
                std::array<float, samplesPerStep> ya, yb;
                eight::deinterleave (shaped, ya.data(), yb.data());
                for (int k = 0; k < samplesPerStep; ++k)
                {
                    samplesA[i + k] = a.finish (ya[at (k)]);
                    samplesB[i + k] = b.finish (yb[at (k)]);
                }
            }
            else
            {
                // OpAmpStage::finish without the DC blocker: the denormal floor.
                const Double8 y = eight::roundToFloat (shaped);
                const auto tiny = eight::compare<_CMP_LT_OQ> (eight::abs (y), eight::both (double (dsp::denormalFloor)));
                eight::deinterleave (eight::select (tiny, eight::zero(), y), samplesA + i, samplesB + i);
            }
        }
    }
    for (; i < n; ++i)
    {
        samplesA[i] = a.process (samplesA[i]);
        samplesB[i] = b.process (samplesB[i]);
    }
}
