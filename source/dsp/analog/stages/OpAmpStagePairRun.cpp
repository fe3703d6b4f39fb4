// Two op-amp stages over a run of samples. Across time the stage's common
// path has no recursion: a sample's output depends on its input and the one
// before. So four samples of both stages go into eight lanes (lanes 2i and
// 2i + 1: sample i of stage a and of stage b), each lane taking the input
// before it from the lane two below, and the states from the last lanes.
// Where any of the eight needs a rare branch, the four samples run through
// the stages one by one. Either way each sample gets exactly what
// OpAmpStage::process gives it.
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
            if (path.commonLanes (volts, before, slewedBefore, slewLimit) != 0xff || ! a.previousAntiderivativeKnown
                || ! b.previousAntiderivativeKnown) [[unlikely]]
            {
                for (int k = i; k < i + samplesPerStep; ++k)
                {
                    samplesA[k] = a.process (samplesA[k]);
                    samplesB[k] = b.process (samplesB[k]);
                }
                continue;
            }

            const Double8 az = path.antiderivativeAt (volts);
            const Double8 ap = previous (_mm_setr_pd (a.previousAntiderivative, b.previousAntiderivative), az);
            const Double8 shaped = OpAmpCommonPath::output (volts, before, az, ap);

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
