#pragma once

#include "Biquad.h"
#include "dsp/TwoLanes.h"

// Two Biquads, one per lane, with exactly the arithmetic of Biquad::process.
// Loaded from the two sections and stored back to them around a run.
struct BiquadPair
{
    using Double2 = lanes::Double2;

    BiquadPair (const Biquad& a, const Biquad& b) noexcept
        : b0 { a.b0, b.b0 }, b1 { a.b1, b.b1 }, b2 { a.b2, b.b2 }, a1 { a.a1, b.a1 }, a2 { a.a2, b.a2 },
          s1 { a.s1, b.s1 }, s2 { a.s2, b.s2 }
    {
    }

    void storeStates (Biquad& a, Biquad& b) const noexcept
    {
        a.s1 = s1[0];
        a.s2 = s2[0];
        b.s1 = s1[1];
        b.s2 = s2[1];
    }

    Double2 process (Double2 x) noexcept
    {
        const Double2 y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    Double2 processZeroInput() noexcept
    {
        const Double2 y = s1;
        s1 = s2 - a1 * y;
        s2 = -(a2 * y);
        return y;
    }

    // Lanes whose coefficients pass the input unchanged (see Biquad::isIdentity).
    lanes::Mask2 isIdentity() const noexcept
    {
        using lanes::andMask;
        const Double2 zero {};
        return andMask (andMask (b0 == lanes::both (1.0), b1 == zero), andMask (andMask (b2 == zero, a1 == zero), a2 == zero));
    }

    // Lanes whose section passes its input unchanged and stays at rest (see
    // Biquad::passesUnchanged), for the lanes that isIdentity gave.
    lanes::Mask2 passesUnchanged (lanes::Mask2 identity) const noexcept
    {
        const Double2 zero {};
        return lanes::andMask (identity, lanes::andMask (s1 == zero, s2 == zero));
    }

    Double2 b0, b1, b2, a1, a2;
    Double2 s1, s2;
};
