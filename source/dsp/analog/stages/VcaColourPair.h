#pragma once

#include "VcaColour.h"
#include "dsp/TwoLanes.h"

// Two VcaColours on the same table set, one per lane, each lane doing
// exactly what VcaColour::process does. Each lane blends the two curves that
// bracket its own gain change; a sample whose step is too small for the
// difference quotient in either lane goes through the stages one by one.
class VcaColourPair
{
public:
    using Double2 = lanes::Double2;
    using Float2 = lanes::Float2;

    static bool canPair (const VcaColour& a, const VcaColour& b) noexcept { return a.tables == b.tables && a.tables != nullptr; }

    // Works on the stages themselves, which must outlive the pair.
    VcaColourPair (VcaColour& a, VcaColour& b) noexcept : stages { &a, &b }, set (*a.tables) {}

    // n samples of each stage in place, with their gain changes in dB: where
    // the processor has AVX2, four samples of both at once
    // (VcaColourPairRun.cpp).
    static void processRun (VcaColour& a, VcaColour& b, float* audioA, float* audioB, const float* gainDbA, const float* gainDbB,
                            int n) noexcept;

    Float2 process (Float2 x, Float2 gainDb) noexcept
    {
        const auto& points = set.gainReductionPointsDb;

        const Double2 input = lanes::widen (x);
        const Double2 clamped = lanes::select (lanes::isNan (input), Double2 {},
                                               lanes::clamp (input, lanes::both (-set.range), lanes::both (set.range)));
        const Double2 previous { stages[0]->previousInput, stages[1]->previousInput };
        const Double2 step = clamped - previous;
        if (lanes::laneBits (lanes::abs (step) > VcaColour::adaaMinimumStep) != 3) [[unlikely]]
            return Float2 { stages[0]->process (x[0], gainDb[0]), stages[1]->process (x[1], gainDb[1]) };

        // No gain change in either lane (the dynamics are off or at rest):
        // the first curve alone.
        if (gainDb[0] == 0.0f && gainDb[1] == 0.0f)
        {
            const Double2 previousBelow { stages[0]->previousAntiderivativeAt (0), stages[1]->previousAntiderivativeAt (0) };
            const Double2 now = TransferCurveReader::readPair (stages[0]->antiderivativeAt[0], stages[1]->antiderivativeAt[0], clamped);
            const Double2 y = (now - previousBelow) / step;
            for (int lane = 0; lane < 2; ++lane)
            {
                stages[lane]->previousKnown = 0;
                stages[lane]->keepAntiderivative (0, now[lane]);
                stages[lane]->previousInput = clamped[lane];
            }
            return result (y + input);
        }

        // The bracketing curves: the points are rising, so the lower curve's
        // index counts the inner points below the gain.
        Double2 g = lanes::abs (lanes::widen (gainDb));
        g = lanes::select (g > points.back(), lanes::both (points.back()), g);
        const lanes::Mask2 above1 = g > points[1], above2 = g > points[2], above3 = g > points[3], above4 = g > points[4];
        const lanes::Mask2 belowCount = -(above1 + above2 + above3 + above4);
        const int lower[] { static_cast<int> (belowCount[0]), static_cast<int> (belowCount[1]) };
        const Double2 lowerDb { points[static_cast<size_t> (lower[0])], points[static_cast<size_t> (lower[1])] };
        const Double2 upperDb { points[static_cast<size_t> (lower[0] + 1)], points[static_cast<size_t> (lower[1] + 1)] };
        const Double2 span = upperDb - lowerDb;
        const lanes::Mask2 spanned = span > VcaColour::coincidentPointsDb;
        const Double2 w = lanes::select (spanned, (g - lowerDb) / lanes::select (spanned, span, lanes::both (1.0)), Double2 {});
        const lanes::Mask2 blend = w != 0.0;
        const int blendBits = lanes::laneBits (blend);

        const Double2 belowNow = curvePair (stages[0]->antiderivativeAt, stages[1]->antiderivativeAt, lower, 0, clamped);
        const Double2 belowBefore { stages[0]->previousAntiderivativeAt (lower[0]), stages[1]->previousAntiderivativeAt (lower[1]) };
        Double2 now = belowNow, before = belowBefore;
        Double2 aboveNow {};
        if (blendBits != 0)
        {
            aboveNow = curvePair (stages[0]->antiderivativeAt, stages[1]->antiderivativeAt, lower, 1, clamped);
            // The stage reads the upper curve's previous value afresh.
            const Double2 aboveBefore = curvePair (stages[0]->antiderivativeAt, stages[1]->antiderivativeAt, lower, 1, previous);
            now = lanes::select (blend, belowNow + w * (aboveNow - belowNow), belowNow);
            before = lanes::select (blend, belowBefore + w * (aboveBefore - belowBefore), belowBefore);
        }
        const Double2 y = (now - before) / step;

        for (int lane = 0; lane < 2; ++lane)
        {
            VcaColour& stage = *stages[lane];
            stage.previousKnown = 0;
            stage.keepAntiderivative (lower[lane], belowNow[lane]);
            if ((blendBits & (1 << lane)) != 0)
                stage.keepAntiderivative (lower[lane] + 1, aboveNow[lane]);
            stage.previousInput = clamped[lane];
        }

        return result (y + input);
    }

private:
    static Float2 result (Double2 out) noexcept { return lanes::narrow (lanes::select (lanes::isFinite (out), out, Double2 {})); }

    // Curve lower[lane] + offset of each lane's stage, read at each lane's input.
    static Double2 curvePair (const std::array<TransferCurveReader, VcaTableSet::gainReductionPointCount>& a,
                              const std::array<TransferCurveReader, VcaTableSet::gainReductionPointCount>& b, const int* lower,
                              int offset, Double2 input) noexcept
    {
        return TransferCurveReader::readPair (a[static_cast<size_t> (lower[0] + offset)], b[static_cast<size_t> (lower[1] + offset)], input);
    }

    VcaColour* stages[2];
    const VcaTableSet& set;
};
