#pragma once

#include "EqBand.h"
#include "StripSettings.h"

#include <array>

// The four equaliser bands a block's settings ask for: LF, LMF, HMF, HF.
std::array<EqBand, 4> eqBandsForSettings (const StripSettings& s) noexcept;
