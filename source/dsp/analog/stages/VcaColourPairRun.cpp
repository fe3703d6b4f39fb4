// Two gain elements' colour over a run of samples. A sample's colour depends
// only on its input, its gain change and the input before it: what the stage
// keeps from the sample before (the curves' antiderivatives there) is the
// curves read afresh at that input. So, where the processor has AVX2, four
// samples of both stages go into eight lanes (lanes 2i and 2i + 1: sample i
// of stage a and of stage b), each lane taking the input before it from the
// lane two below and reading its curves there again; a step too small for
// the difference quotient reads the curves at its midpoint. Where any lane
// needs a rare branch (a clipped or NaN input or gain, an input at the
// curves' ends), the four samples run through the two-lane pair one by one.
// Either way each sample gets exactly what VcaColour::process gives it.
#include "VcaColourPair.h"

#include "dsp/EightLanes.h"

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

using eight::Double8;
using eight::Index8;
using eight::gather;

namespace
{
constexpr int samplesPerStep = 4;
constexpr int curveCount = VcaTableSet::gainReductionPointCount;

// The curves of one stage's set in eight lanes: they share one layout, so an
// input lies at the same position on each, and a curve is reached from the
// first one's points by its distance from them.
class CurvesInLanes
{
public:
    [[LX_EIGHT_LANES]] explicit CurvesInLanes (const std::array<TransferCurveReader, curveCount>& curves) noexcept
    {
        const TransferCurveReader::Layout first = curves[0].layout();
        points = first.points;
        offset = eight::both (first.offset);
        inverseStep = eight::both (first.inverseStep);
        lastPosition = eight::both (first.lastPosition);
        for (std::size_t k = 0; k < curves.size(); ++k)
        {
            const auto distance = reinterpret_cast<std::intptr_t> (curves[k].layout().points) - reinterpret_cast<std::intptr_t> (points);
            starts[k] = static_cast<long long> (distance / static_cast<std::intptr_t> (sizeof (double)));
        }
    }

    [[LX_EIGHT_LANES]] Double8 positionOf (Double8 input) const noexcept { return (input + offset) * inverseStep; }

    // Whether each lane's position lies strictly inside the curve.
    [[LX_EIGHT_LANES]] eight::Mask8 inside (Double8 position) const noexcept
    {
        return eight::compare<_CMP_GT_OQ> (position, eight::zero()) & eight::compare<_CMP_LT_OQ> (position, lastPosition);
    }

    // Where each curve starts, for each lane's curve number.
    [[LX_EIGHT_LANES]] Index8 startsOf (Index8 curve) const noexcept { return gather (starts.data(), curve); }

    // Each lane's curve (from startsOf) read at a position inside it.
    [[LX_EIGHT_LANES]] Double8 read (Index8 start, Double8 position) const noexcept { return eight::readCurve (points, start, position); }

private:
    const double* points;
    Double8 offset, inverseStep, lastPosition;
    std::array<long long, curveCount> starts {};
};

// The number of the lower of the two curves bracketing each lane's gain
// change g (0 .. the last point): how many inner points lie below it.
[[LX_EIGHT_LANES]] inline Index8 lowerCurve (Double8 g, const std::array<double, curveCount>& pointsDb) noexcept
{
    Index8 lower = eight::indexZero();
    for (std::size_t k = 1; k + 1 < pointsDb.size(); ++k)
    {
        const eight::Mask8 above = eight::compare<_CMP_GT_OQ> (g, eight::both (pointsDb[k]));
        lower.lo = _mm256_sub_epi64 (lower.lo, _mm256_castpd_si256 (above.lo));
        lower.hi = _mm256_sub_epi64 (lower.hi, _mm256_castpd_si256 (above.hi));
    }
    return lower;
}

// Lanes 6 and 7: what the last sample of a and of b gave.
[[LX_EIGHT_LANES]] inline std::array<long long, 2> lastLanes (Index8 x) noexcept
{
    std::array<long long, 2> pair;
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (pair.data()), _mm256_extracti128_si256 (x.hi, 1));
    return pair;
}

[[LX_EIGHT_LANES]] inline std::array<double, 2> lastLanes (Double8 x) noexcept
{
    std::array<double, 2> pair;
    _mm_storeu_pd (pair.data(), eight::lastPair (x));
    return pair;
}

// The pair one sample at a time: the rare branches, the end of a run, and a
// processor without AVX2.
void processInTwoLanes (VcaColour& a, VcaColour& b, float* audioA, float* audioB, const float* gainDbA, const float* gainDbB,
                        int n) noexcept
{
    VcaColourPair pair (a, b);
    for (int i = 0; i < n; ++i)
    {
        const lanes::Float2 y = pair.process (lanes::Float2 { audioA[i], audioB[i] }, lanes::Float2 { gainDbA[i], gainDbB[i] });
        audioA[i] = y[0];
        audioB[i] = y[1];
    }
}
} // namespace

[[gnu::target ("avx2")]] void VcaColourPair::processRun (VcaColour& a, VcaColour& b, float* audioA, float* audioB, const float* gainDbA,
                                                        const float* gainDbB, int n) noexcept
{
    int i = 0;
    if (eight::hasEightLanes())
    {
        const VcaTableSet& set = *a.tables;
        const CurvesInLanes curves (a.antiderivativeAt), deviations (a.deviationAt);
        const auto& pointsDb = set.gainReductionPointsDb;
        const Double8 range = eight::both (set.range), firstPointDb = eight::both (pointsDb.front()),
                      lastPointDb = eight::both (pointsDb.back());
        VcaColour* stages[] { &a, &b };

        for (; i + samplesPerStep <= n; i += samplesPerStep)
        {
            const Double8 input = eight::interleave (audioA + i, audioB + i);
            const Double8 before = eight::previous (_mm_setr_pd (a.previousInput, b.previousInput), input);
            const Double8 step = input - before;
            Double8 g = eight::abs (eight::interleave (gainDbA + i, gainDbB + i));
            g = eight::select (eight::compare<_CMP_GT_OQ> (g, lastPointDb), lastPointDb, g);
            const Double8 positionNow = curves.positionOf (input), positionBefore = curves.positionOf (before);
            const auto unlimited = eight::compare<_CMP_LE_OQ> (eight::abs (input), range) & eight::compare<_CMP_ORD_Q> (g, g)
                                 & curves.inside (positionNow) & curves.inside (positionBefore);
            const auto stepped = eight::compare<_CMP_GT_OQ> (eight::abs (step), eight::both (VcaColour::adaaMinimumStep));
            const int steppedBits = eight::laneBits (stepped);
            // Steps too small for the difference quotient, which quiet signals
            // take often, read the curves at the step's midpoint, inside them.
            const Double8 midpoint = eight::both (0.5) * (input + before);
            if (eight::laneBits (unlimited & stepped) != 0xff
                && (eight::laneBits (unlimited) != 0xff || eight::laneBits (deviations.inside (deviations.positionOf (midpoint))) != 0xff))
                [[unlikely]]
            {
                processInTwoLanes (a, b, audioA + i, audioB + i, gainDbA + i, gainDbB + i, samplesPerStep);
                continue;
            }

            // No gain change in any lane (the dynamics off or at rest): the
            // first curve alone, as below with a weight of 0.
            const bool firstCurveOnly = eight::laneBits (eight::compare<_CMP_EQ_OQ> (g, firstPointDb)) == 0xff;
            const Index8 lower = firstCurveOnly ? eight::indexZero() : lowerCurve (g, pointsDb);
            const Index8 upper = lower + Index8 { _mm256_set1_epi64x (1), _mm256_set1_epi64x (1) };
            Double8 w = eight::zero();
            if (! firstCurveOnly)
            {
                const Double8 lowerDb = gather (pointsDb.data(), lower), upperDb = gather (pointsDb.data(), upper);
                const Double8 span = upperDb - lowerDb;
                const auto spanned = eight::compare<_CMP_GT_OQ> (span, eight::both (VcaColour::coincidentPointsDb));
                w = eight::select (spanned, (g - lowerDb) / span, eight::zero());
            }
            const auto blend = eight::compare<_CMP_NEQ_UQ> (w, eight::zero());
            const int blendBits = eight::laneBits (blend);

            const Index8 lowerStart = curves.startsOf (lower);
            const Double8 belowNow = curves.read (lowerStart, positionNow);
            const Double8 belowBefore = curves.read (lowerStart, positionBefore);
            Double8 now = belowNow, then = belowBefore, aboveNow = eight::zero();
            if (blendBits != 0)
            {
                const Index8 upperStart = curves.startsOf (upper);
                aboveNow = curves.read (upperStart, positionNow);
                const Double8 aboveBefore = curves.read (upperStart, positionBefore);
                now = eight::select (blend, belowNow + w * (aboveNow - belowNow), belowNow);
                then = eight::select (blend, belowBefore + w * (aboveBefore - belowBefore), belowBefore);
            }
            Double8 out = (now - then) / step + input;
            if (steppedBits != 0xff)
            {
                const Double8 positionMid = deviations.positionOf (midpoint);
                const Double8 below = deviations.read (deviations.startsOf (lower), positionMid);
                Double8 colour = below;
                if (blendBits != 0)
                    colour = eight::select (blend, below + w * (deviations.read (deviations.startsOf (upper), positionMid) - below), below);
                out = eight::select (stepped, out, colour + input);
            }
            eight::deinterleave (eight::select (eight::compare<_CMP_LE_OQ> (eight::abs (out), eight::both (DBL_MAX)), out, eight::zero()),
                                 audioA + i, audioB + i);

            // What each stage keeps of its last sample.
            const auto lastInput = lastLanes (input), lastBelow = lastLanes (belowNow), lastAbove = lastLanes (aboveNow);
            const auto lastLower = lastLanes (lower);
            for (std::size_t c = 0; c < 2; ++c)
            {
                VcaColour& stage = *stages[c];
                const auto curve = static_cast<int> (lastLower[c]);
                stage.previousKnown = 0;
                // A small step keeps no antiderivative.
                if ((steppedBits & (0x40 << c)) != 0)
                {
                    stage.keepAntiderivative (curve, lastBelow[c]);
                    if ((blendBits & (0x40 << c)) != 0)
                        stage.keepAntiderivative (curve + 1, lastAbove[c]);
                }
                stage.previousInput = lastInput[c];
            }
        }
    }
    processInTwoLanes (a, b, audioA + i, audioB + i, gainDbA + i, gainDbB + i, n - i);
}
