#pragma once

#include "OpAmpStage.h"
#include "dsp/EightLanes.h"
#include "dsp/TwoLanes.h"

// Two OpAmpStages on the same table, one per lane, each lane doing exactly
// what OpAmpStage::process does: the rare branches of the stage (slew
// limiting and clipping, a step too small for the difference quotient, a
// first antiderivative to look up) are taken for both lanes when one needs
// them, and each lane keeps its own result.
class OpAmpStagePair
{
public:
    using Double2 = lanes::Double2;
    using Float2 = lanes::Float2;

    // True when the two stages can share lanes: the same table and the same
    // DC blocker switch.
    static bool canPair (const OpAmpStage& a, const OpAmpStage& b) noexcept
    {
        return a.deviationAt == b.deviationAt && a.antiderivativeAt == b.antiderivativeAt && a.rangeVolts == b.rangeVolts
            && a.dcBlockerOn == b.dcBlockerOn;
    }

    // a.process over samplesA and b.process over samplesB, n samples each, in
    // place; where the processor has AVX2, four samples of both at a time in
    // eight lanes whenever none of the eight is slew-limited, clipped or
    // outside the curve (see OpAmpStagePairRun.cpp). For stages that canPair.
    static void processRun (OpAmpStage& a, OpAmpStage& b, float* samplesA, float* samplesB, int n) noexcept;

    OpAmpStagePair (const OpAmpStage& a, const OpAmpStage& b) noexcept
        : deviationAt (a.deviationAt),
          antiderivativeAt (a.antiderivativeAt),
          rangeVolts (lanes::both (a.rangeVolts)),
          slewLimitVolts { a.slewLimitVolts, b.slewLimitVolts },
          slewedInput { a.slewedInput, b.slewedInput },
          previousInput { a.previousInput, b.previousInput },
          previousAntiderivative { a.previousAntiderivative, b.previousAntiderivative },
          previousAntiderivativeKnown ((a.previousAntiderivativeKnown ? 1 : 0) | (b.previousAntiderivativeKnown ? 2 : 0)),
          dcBlockerOn (a.dcBlockerOn),
          dcCoeff { a.dcCoeff, b.dcCoeff },
          dcState { a.dcState, b.dcState }
    {
    }

    void store (OpAmpStage& a, OpAmpStage& b) const noexcept
    {
        OpAmpStage* stages[] { &a, &b };
        for (int i = 0; i < 2; ++i)
        {
            OpAmpStage& s = *stages[i];
            s.slewedInput = static_cast<float> (slewedInput[i]);
            s.previousInput = previousInput[i];
            s.previousAntiderivative = previousAntiderivative[i];
            s.previousAntiderivativeKnown = (previousAntiderivativeKnown & (1 << i)) != 0;
            s.dcState = dcState[i];
        }
    }

    // Always inline: a call would save and restore every vector register.
    [[gnu::always_inline]] Float2 process (Float2 x) noexcept
    {
        static constexpr Double2 voltsPerUnit { OpAmpStage::voltsPerUnit, OpAmpStage::voltsPerUnit };
        static constexpr Double2 unitsPerVolt { OpAmpStage::unitsPerVolt, OpAmpStage::unitsPerVolt };
        static constexpr Float2 denormalFloor { dsp::denormalFloor, dsp::denormalFloor };

        Double2 shaped = shape (lanes::widen (x) * voltsPerUnit) * unitsPerVolt;
        shaped = lanes::select (lanes::isFinite (shaped), shaped, Double2 {});
        Float2 y = lanes::narrow (shaped);

        if (dcBlockerOn)
        {
            dcState += (y - dcState) * dcCoeff;
            y -= dcState;
        }
        return lanes::select (lanes::abs (y) < denormalFloor, Float2 {}, y);
    }

private:
    // In processRun: four samples of both stages that take the small-step
    // branches of the stage (see OpAmpStagePairRun.cpp).
    static eight::Double8 withSmallSteps (OpAmpStage& a, OpAmpStage& b, eight::Double8 volts, eight::Double8 before) noexcept;

    [[gnu::always_inline]] Double2 shape (Double2 volts) noexcept
    {
        static constexpr Double2 minimumStep { OpAmpStage::adaaMinimumStepVolts, OpAmpStage::adaaMinimumStepVolts };
        static constexpr Double2 one { 1.0, 1.0 };

        // The slewed input is a float in the stage: kept here as the double
        // of that float.
        const lanes::Mask2 passes = lanes::andMask (lanes::abs (volts - slewedInput) <= slewLimitVolts, lanes::abs (volts) <= rangeVolts);
        Double2 z = volts;
        if (lanes::all (passes)) [[likely]]
            slewedInput = lanes::widen (lanes::narrow (volts));
        else
            z = limitInput (volts, passes);

        const Double2 p = previousInput;
        previousInput = z;
        const Double2 inputStep = z - p;
        const lanes::Mask2 quotientLanes = lanes::abs (inputStep) > minimumStep;
        const int quotientBits = lanes::laneBits (quotientLanes);
        if (quotientBits == 3 && previousAntiderivativeKnown == 3) [[likely]]
        {
            const Double2 inverseInputStep = one / inputStep;
            const Double2 az = antiderivativeAt (z);
            const Double2 ap = previousAntiderivative;
            previousAntiderivative = az;
            return (az - ap) * inverseInputStep + z;
        }
        return shapeRarely (z, p, inputStep, quotientLanes, quotientBits);
    }

    // OpAmpStage::limitInput in the lanes that need it; returns the input
    // of every lane after the limiter and the clip.
    Double2 limitInput (Double2 volts, lanes::Mask2 passes) noexcept
    {
        const Double2 input = lanes::select (lanes::isNan (volts), Double2 {}, volts);
        const Double2 limited = slewedInput + lanes::clamp (input - slewedInput, -slewLimitVolts, slewLimitVolts);
        slewedInput = lanes::widen (lanes::narrow (lanes::select (passes, volts, limited)));
        return lanes::select (passes, volts, lanes::clamp (limited, -rangeVolts, rangeVolts));
    }

    // The anti-aliasing where a lane's step is too small for the difference
    // quotient or its previous antiderivative is not known.
    Double2 shapeRarely (Double2 z, Double2 p, Double2 inputStep, lanes::Mask2 quotientLanes, int quotientBits) noexcept
    {
        // A lane that reads the curve at the midpoint.
        const Double2 midpoint = deviationAt (0.5 * (z + p)) + z;
        if (quotientBits == 0)
        {
            previousAntiderivativeKnown = 0;
            return midpoint;
        }
        const lanes::Mask2 known { (previousAntiderivativeKnown & 1) != 0 ? -1L : 0L, (previousAntiderivativeKnown & 2) != 0 ? -1L : 0L };
        const Double2 ap = lanes::select (known, previousAntiderivative, antiderivativeAt (p));
        const Double2 inverseInputStep = 1.0 / lanes::select (quotientLanes, inputStep, lanes::both (1.0));
        const Double2 az = antiderivativeAt (z);
        previousAntiderivative = lanes::select (quotientLanes, az, previousAntiderivative);
        previousAntiderivativeKnown = quotientBits;
        return lanes::select (quotientLanes, (az - ap) * inverseInputStep + z, midpoint);
    }

    TransferCurveReader deviationAt;
    TransferCurveReader antiderivativeAt;
    Double2 rangeVolts;
    Double2 slewLimitVolts;      // the stage's float limit, as a double
    Double2 slewedInput;         // the stage's float, as a double
    Double2 previousInput;
    Double2 previousAntiderivative;
    int previousAntiderivativeKnown; // bit i: lane i's previousAntiderivative holds
    bool dcBlockerOn;
    Float2 dcCoeff;
    Float2 dcState;
};
