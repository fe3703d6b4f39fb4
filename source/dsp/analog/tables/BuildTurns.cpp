/*
 * Runs several table builds on their own threads and makes them take turns until the turns are
 * opened. run waits for its taker's turn, records the taker in a thread-local so that
 * tableBuildCheckpoint can reach checkpoint, and marks the taker finished when its build returns.
 * passTurnFrom hands the turn to the next unfinished taker. One mutex and one condition variable
 * guard finished, turn and opened.
 */
#include "BuildTurns.h"

namespace
{
struct Taker
{
    BuildTurns* turns = nullptr;
    int index = -1;
};
// One per thread, so a build deep in other code can reach its checkpoint without being passed the
// BuildTurns.
thread_local Taker currentTaker;
} // namespace

BuildTurns::BuildTurns (int takerCount) : finished (static_cast<size_t> (takerCount), false)
{
}

void BuildTurns::run (int taker, const std::function<void()>& build)
{
    {
        std::unique_lock<std::mutex> lock (mutex);
        waitForTurn (lock, taker);
    }
    // Set only after the turn is won and cleared before finishing, so a checkpoint outside a build
    // does nothing.
    currentTaker = { this, taker };
    build();
    currentTaker = {};
    std::lock_guard<std::mutex> lock (mutex);
    finished[static_cast<size_t> (taker)] = true;
    // Once opened, a finishing taker may not hold the turn, so it has none to pass on.
    if (turn == taker)
        passTurnFrom (taker);
    changed.notify_all();
}

void BuildTurns::open()
{
    std::lock_guard<std::mutex> lock (mutex);
    opened = true;
    changed.notify_all();
}

void BuildTurns::checkpoint (int taker)
{
    std::unique_lock<std::mutex> lock (mutex);
    if (opened)
        return;
    passTurnFrom (taker);
    if (turn == taker)
        return; // nobody else is waiting
    changed.notify_all();
    waitForTurn (lock, taker);
}

void BuildTurns::passTurnFrom (int taker)
{
    const int count = static_cast<int> (finished.size());
    // With three takers, passing from 1 checks 2, then 0, then 1 itself; if all are finished, turn
    // is left unchanged.
    for (int step = 1; step <= count; ++step)
    {
        const int next = (taker + step) % count;
        if (! finished[static_cast<size_t> (next)])
        {
            turn = next;
            return;
        }
    }
}

void BuildTurns::waitForTurn (std::unique_lock<std::mutex>& lock, int taker)
{
    changed.wait (lock, [this, taker] { return opened || turn == taker; });
}

void tableBuildCheckpoint()
{
    if (currentTaker.turns != nullptr)
        currentTaker.turns->checkpoint (currentTaker.index);
}
