// The parallel build of the shared tables: every build runs exactly once and
// has finished when the call returns; while the turns are closed the op-amp
// builds run one at a time and alternate at their checkpoints, once opened
// they run together. (CircuitOracleTest checks the tables the warm-up builds
// against the plain reference.)
#include "dsp/analog/tables/BuildTurns.h"
#include "dsp/analog/tables/SharedTables.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
TEST (SharedTables, EveryBuildRunsOnceAndHasFinishedOnReturn)
{
    std::array<std::atomic<int>, 3> started {}, finished {};
    auto build = [&] (size_t k) {
        return [&, k] {
            ++started[k];
            for (int chunk = 0; chunk < 5; ++chunk)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
                tableBuildCheckpoint();
            }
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

TEST (SharedTables, ClosedTurnsAlternateOneBuildAtATime)
{
    BuildTurns turns (2);
    std::atomic<int> inside { 0 }, mostInside { 0 };
    std::mutex orderMutex;
    std::vector<int> order;
    auto build = [&] (int taker) {
        return [&, taker] {
            for (int chunk = 0; chunk < 4; ++chunk)
            {
                const int now = ++inside;
                mostInside = std::max (mostInside.load(), now);
                {
                    std::lock_guard<std::mutex> lock (orderMutex);
                    order.push_back (taker);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                --inside;
                tableBuildCheckpoint();
            }
        };
    };
    std::thread first ([&] { turns.run (0, build (0)); });
    std::thread second ([&] { turns.run (1, build (1)); });
    first.join();
    second.join();
    EXPECT_EQ (mostInside.load(), 1);
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 0, 1, 0, 1, 0, 1 }));
}

TEST (SharedTables, OpenedTurnsRunTogether)
{
    BuildTurns turns (2);
    turns.open();
    std::atomic<int> inside { 0 };
    std::atomic<bool> together { true };
    // Each build waits, without a checkpoint, until both are inside at once;
    // closed turns would keep the second one out until the time limit.
    auto build = [&] {
        ++inside;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (inside.load() < 2 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        together = together && inside.load() == 2;
    };
    std::thread first ([&] { turns.run (0, build); });
    std::thread second ([&] { turns.run (1, build); });
    first.join();
    second.join();
    EXPECT_TRUE (together.load());
}
} // namespace
