#pragma once

// dsp::gainOfDb of each of n values: gains[i] = gainOfDb (db[i]). Where the
// processor has AVX2, four at a time by the same operations, so with the
// same bits.
namespace dsp
{
void gainsOfDb (const float* db, float* gains, int n) noexcept;
}
