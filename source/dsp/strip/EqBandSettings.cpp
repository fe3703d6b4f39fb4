#include "EqBandSettings.h"

namespace
{
// Q of the LF and HF bands: "Hi-Q" or the gentle, close to maximally flat one.
constexpr float hiQ = 2.0f;
constexpr float normalQ = 0.71f;
} // namespace

std::array<EqBand, 4> eqBandsForSettings (const StripSettings& s) noexcept
{
    return { {
        { s.loShelf ? EqBandType::LowShelf : EqBandType::Peak, s.loFreq, s.loGain, s.loHiQ ? hiQ : normalQ },
        { EqBandType::Peak, s.m1Freq, s.m1Gain, s.m1Q },
        { EqBandType::Peak, s.m2Freq, s.m2Gain, s.m2Q },
        { s.hiShelf ? EqBandType::HighShelf : EqBandType::Peak, s.hiFreq, s.hiGain, s.hiHiQ ? hiQ : normalQ },
    } };
}
