#pragma once

// One second-order section in transposed direct form II, in double precision.
// Shared by the high/low-pass filters, the equaliser bands and the
// equaliser's resampling filters. At rest it passes the signal unchanged.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    // The same step for an input of exactly 0, whose feed-forward terms vanish.
    double processZeroInput() noexcept
    {
        const double y = s1;
        s1 = s2 - a1 * y;
        s2 = -(a2 * y);
        return y;
    }

    // True when the section passes its input unchanged and stays at rest,
    // so that processing can be skipped.
    bool passesUnchanged() const noexcept { return isIdentity() && s1 == 0.0 && s2 == 0.0; }
    // True when the coefficients pass the input unchanged; a state left
    // over still decays through the output.
    bool isIdentity() const noexcept { return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a1 == 0.0 && a2 == 0.0; }

    void clear() noexcept
    {
        s1 = 0.0;
        s2 = 0.0;
    }
};
