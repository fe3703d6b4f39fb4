#pragma once

#include "StripChunk.h"
#include "dsp/TwoLanes.h"

#include <cstddef>

// Sample i of two strips' chunk arrays as the two lanes of one value: strip
// a in the first lane, strip b in the second.
namespace chunkLanes
{
inline lanes::Float2 load (const StripChunk::Lane& a, const StripChunk::Lane& b, int i) noexcept
{
    const auto at = static_cast<std::size_t> (i);
    return lanes::Float2 { a[at], b[at] };
}

inline void store (StripChunk::Lane& a, StripChunk::Lane& b, int i, lanes::Float2 y) noexcept
{
    const auto at = static_cast<std::size_t> (i);
    a[at] = y[0];
    b[at] = y[1];
}
} // namespace chunkLanes
