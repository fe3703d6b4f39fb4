#pragma once

#include "OpAmpStage.h"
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

    OpAmpStagePair (const OpAmpStage& a, const OpAmpStage& b) noexcept
        : deviationAt (a.deviationAt),
          antiderivativeAt (a.antiderivativeAt),
          rangeVolts (a.rangeVolts),
          slewLimitVolts { a.slewLimitVolts, b.slewLimitVolts },
          slewedInput { a.slewedInput, b.slewedInput },
          previousInput { a.previousInput, b.previousInput },
          previousAntiderivative { a.previousAntiderivative, b.previousAntiderivative },
          previousAntiderivativeKnown { a.previousAntiderivativeKnown ? -1L : 0L, b.previousAntiderivativeKnown ? -1L : 0L },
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
            s.slewedInput = slewedInput[i];
            s.previousInput = previousInput[i];
            s.previousAntiderivative = previousAntiderivative[i];
            s.previousAntiderivativeKnown = previousAntiderivativeKnown[i] != 0;
            s.dcState = dcState[i];
        }
    }

    Float2 process (Float2 x) noexcept
    {
        Double2 shaped = shape (lanes::widen (x) * OpAmpStage::voltsPerUnit) * OpAmpStage::unitsPerVolt;
        shaped = lanes::select (lanes::isFinite (shaped), shaped, Double2 {});
        Float2 y = lanes::narrow (shaped);

        if (dcBlockerOn)
        {
            dcState += (y - dcState) * dcCoeff;
            y -= dcState;
        }
        return lanes::select (lanes::abs (y) < dsp::denormalFloor, Float2 {}, y);
    }

private:
    Double2 shape (Double2 volts) noexcept
    {
        const Double2 slewed = lanes::widen (slewedInput);
        const lanes::Mask2 passes = lanes::andMask (lanes::abs (volts - slewed) <= lanes::widen (slewLimitVolts), lanes::abs (volts) <= rangeVolts);
        Double2 z = volts;
        if (lanes::all (passes)) [[likely]]
            slewedInput = lanes::narrow (volts);
        else
        {
            // OpAmpStage::limitInput in the lanes that need it.
            const Double2 input = lanes::select (lanes::isNan (volts), Double2 {}, volts);
            const Double2 limit = lanes::widen (slewLimitVolts);
            const Double2 limited = slewed + lanes::clamp (input - slewed, -limit, limit);
            slewedInput = lanes::narrow (lanes::select (passes, volts, limited));
            z = lanes::select (passes, volts, lanes::clamp (limited, lanes::both (-rangeVolts), lanes::both (rangeVolts)));
        }

        const Double2 p = previousInput;
        previousInput = z;
        const Double2 inputStep = z - p;
        const lanes::Mask2 quotientLanes = lanes::abs (inputStep) > OpAmpStage::adaaMinimumStepVolts;
        if (lanes::all (quotientLanes)) [[likely]]
        {
            const Double2 inverseInputStep = 1.0 / inputStep;
            const Double2 ap = antiderivativeBefore (p);
            const Double2 az = antiderivativeAt (z);
            previousAntiderivative = az;
            previousAntiderivativeKnown = lanes::Mask2 { -1L, -1L };
            return (az - ap) * inverseInputStep + z;
        }

        // At least one lane reads the curve at the midpoint.
        const Double2 midpoint = deviationAt (0.5 * (z + p)) + z;
        if (! lanes::any (quotientLanes))
        {
            previousAntiderivativeKnown = lanes::Mask2 {};
            return midpoint;
        }
        const Double2 inverseInputStep = 1.0 / lanes::select (quotientLanes, inputStep, lanes::both (1.0));
        const Double2 ap = antiderivativeBefore (p);
        const Double2 az = antiderivativeAt (z);
        previousAntiderivative = lanes::select (quotientLanes, az, previousAntiderivative);
        previousAntiderivativeKnown = quotientLanes;
        return lanes::select (quotientLanes, (az - ap) * inverseInputStep + z, midpoint);
    }

    // The antiderivative at the previous input: kept from the last sample
    // where known, looked up otherwise.
    Double2 antiderivativeBefore (Double2 p) const noexcept
    {
        if (lanes::all (previousAntiderivativeKnown)) [[likely]]
            return previousAntiderivative;
        return lanes::select (previousAntiderivativeKnown, previousAntiderivative, antiderivativeAt (p));
    }

    TransferCurveReader deviationAt;
    TransferCurveReader antiderivativeAt;
    double rangeVolts;
    Float2 slewLimitVolts;
    Float2 slewedInput;
    Double2 previousInput;
    Double2 previousAntiderivative;
    lanes::Mask2 previousAntiderivativeKnown;
    bool dcBlockerOn;
    Float2 dcCoeff;
    Float2 dcState;
};
