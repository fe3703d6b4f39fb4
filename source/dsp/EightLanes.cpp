#include "EightLanes.h"

namespace
{
// libgcc's check also asks the system whether it saves the AVX registers.
bool detectAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}

const bool processorHasAvx2 = detectAvx2();
} // namespace

bool eight::hasEightLanes() noexcept { return processorHasAvx2; }
