#include "dsp/analog/stages/EllipticHalfBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iterator>
#include <cstdio>
#include <numbers>
#include <vector>

namespace
{
constexpr int impulseLength = 16384;

std::vector<double> measureImpulseResponse()
{
    EllipticHalfBand filter;
    std::vector<double> response (impulseLength);
    for (int n = 0; n < impulseLength; ++n)
        response[static_cast<size_t> (n)] = filter.process (n == 0 ? 1.0 : 0.0);
    return response;
}

// Gain in dB at a frequency given as a fraction of the filter's own rate.
double gainDbAt (const std::vector<double>& impulse, double fraction)
{
    std::complex<double> sum;
    const double w = 2.0 * std::numbers::pi * fraction;
    for (size_t n = 0; n < impulse.size(); ++n)
        sum += impulse[n] * std::polar (1.0, -w * static_cast<double> (n));
    return 20.0 * std::log10 (std::abs (sum));
}
} // namespace

// The resampling filter runs at twice the host rate, so 0.45 of the host rate
// is 0.225 of its own and the host Nyquist frequency 0.25 of its own.
TEST (HalfBand, PassbandRippleAndStopbandRejectionFromTheImpulseResponse)
{
    const auto impulse = measureImpulseResponse();

    double tailEnergy = 0.0;
    for (size_t n = impulseLength - 1024; n < impulse.size(); ++n)
        tailEnergy += impulse[n] * impulse[n];
    ASSERT_LT (tailEnergy, 1e-24) << "impulse response too short for a faithful spectrum";

    double lowestDb = 1e9, highestDb = -1e9;
    for (int i = 0; i <= 900; ++i)
    {
        const double g = gainDbAt (impulse, 0.225 * i / 900.0);
        lowestDb = std::min (lowestDb, g);
        highestDb = std::max (highestDb, g);
    }
    EXPECT_LE (highestDb - lowestDb, 0.02) << "passband ripple, peak to peak";

    double weakestRejectionDb = 1e9;
    for (int i = 0; i <= 1000; ++i)
        weakestRejectionDb = std::min (weakestRejectionDb, -gainDbAt (impulse, 0.25 + 0.25 * i / 1000.0));
    EXPECT_GE (weakestRejectionDb, 65.0);

    std::printf ("half-band passband %.5f .. %.5f dB, weakest stopband rejection %.3f dB\n",
                 lowestDb, highestDb, weakestRejectionDb);
}

TEST (HalfBand, ClearRestoresTheImpulseResponse)
{
    EllipticHalfBand filter;
    for (int n = 0; n < 100; ++n)
        filter.process (std::sin (0.3 * n));
    filter.clear();
    const auto reference = measureImpulseResponse();
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ (filter.process (n == 0 ? 1.0 : 0.0), reference[static_cast<size_t> (n)]) << "sample " << n;
}

// Two filters in lanes, staggered or not, give each filter exactly what it
// gives alone, across block lengths around where the staggering starts and
// with the state carried from each block to the next.
TEST (HalfBand, PairGivesEachFilterWhatItGivesAlone)
{
    EllipticHalfBand aloneA, aloneB, pairedA, pairedB;
    const int lengths[] { 1, 4, 5, 8, 15, 16, 17, 40, 256, 3 };
    int position = 0;
    for (int block = 0; block < 40; ++block)
    {
        const int n = lengths[block % std::size (lengths)];
        const bool zeroPhases = block % 2 == 1;
        const int count = zeroPhases ? 2 * n : n;
        std::vector<double> a (static_cast<size_t> (count)), b (a.size());
        std::vector<lanes::Double2> paired (a.size());
        for (int i = 0; i < count; ++i, ++position)
        {
            // Loud noise in one filter, a quiet sine in the other.
            a[static_cast<size_t> (i)] = static_cast<double> ((position * 104729) % 17 - 8);
            b[static_cast<size_t> (i)] = 1e-3 * std::sin (0.01 * position);
            paired[static_cast<size_t> (i)] = lanes::Double2 { a[static_cast<size_t> (i)], b[static_cast<size_t> (i)] };
        }
        if (zeroPhases)
        {
            aloneA.processSampleAndZeroPairs (a.data(), n);
            aloneB.processSampleAndZeroPairs (b.data(), n);
            EllipticHalfBand::processSampleAndZeroPairs (pairedA, pairedB, paired.data(), n);
        }
        else
        {
            aloneA.processBlock (a.data(), n);
            aloneB.processBlock (b.data(), n);
            EllipticHalfBand::processBlock (pairedA, pairedB, paired.data(), n);
        }
        for (size_t i = 0; i < a.size(); ++i)
        {
            ASSERT_EQ (a[i], paired[i][0]) << "block " << block << " of " << n << ", sample " << i;
            ASSERT_EQ (b[i], paired[i][1]) << "block " << block << " of " << n << ", sample " << i;
        }
    }
}
