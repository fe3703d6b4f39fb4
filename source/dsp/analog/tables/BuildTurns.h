#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Lets table builds share one processor fairly: while the turns are closed,
// only the build holding the turn runs, and it hands the turn to the next
// unfinished build at every checkpoint; once opened, all run at once. With
// two processors and three builds, the longest build keeps one processor to
// itself while the others take turns on the second, and they spread over both
// when it is done, so that all finish together instead of the last one alone.
class BuildTurns
{
public:
    explicit BuildTurns (int takerCount);

    // Runs build as taker `taker` (0 .. takerCount - 1) on the calling thread:
    // waits for its turn, lets tableBuildCheckpoint() on this thread hand the
    // turn on, and gives the turn up for good when the build returns.
    void run (int taker, const std::function<void()>& build);
    // From now on no taker waits.
    void open();

    // The checkpoint of the calling thread's taker.
    void checkpoint (int taker);

private:
    void passTurnFrom (int taker); // with the mutex held
    void waitForTurn (std::unique_lock<std::mutex>& lock, int taker);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> finished;
    int turn = 0;
    bool opened = false;
};

// Called by long table builds every few thousand samples: hands the processor
// to the next build when the calling thread runs one of BuildTurns' takers,
// does nothing otherwise.
void tableBuildCheckpoint();
