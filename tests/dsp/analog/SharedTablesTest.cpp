// The parallel build of the shared tables: every build runs exactly once and
// has finished when the call returns. (CircuitOracleTest checks the tables the
// warm-up builds against the plain reference.)
#include "dsp/analog/tables/SharedTables.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
TEST (SharedTables, EveryBuildRunsOnceAndHasFinishedOnReturn)
{
    std::array<std::atomic<int>, 3> started {}, finished {};
    auto build = [&] (size_t k) {
        return [&, k] {
            ++started[k];
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            ++finished[k];
        };
    };
    runTableBuildsConcurrently (build (0), build (1), build (2));
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ (started[k].load(), 1) << "build " << k;
        EXPECT_EQ (finished[k].load(), 1) << "build " << k;
    }
}

} // namespace
