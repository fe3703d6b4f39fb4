#include "SharedTables.h"

#include "BuildTurns.h"
#include "OpAmpTable.h"
#include "VcaTableSet.h"

#include <system_error>
#include <thread>
#include <vector>

void runTableBuildsConcurrently (const std::function<void()>& opAmp16, const std::function<void()>& opAmp19,
                                 const std::function<void()>& gainCells)
{
    // With three processors or more each build has its own. With fewer, the
    // gain-cell set (about as long as both op-amp tables together) keeps one
    // while the op-amp builds take turns on the other until it is done.
    BuildTurns opAmpTurns (2);
    if (std::thread::hardware_concurrency() >= 3)
        opAmpTurns.open();

    std::vector<std::thread> workers;
    auto start = [&workers] (const std::function<void()>& build) {
        try
        {
            workers.emplace_back (build);
        }
        catch (const std::system_error&) // no thread to be had: build here
        {
            build();
        }
    };
    start ([&] {
        gainCells();
        opAmpTurns.open();
    });
    start ([&] { opAmpTurns.run (0, opAmp16); });
    start ([&] { opAmpTurns.run (1, opAmp19); });
    for (std::thread& worker : workers)
        worker.join();
}

void prepareSharedTables()
{
    static const bool ready = [] {
        runTableBuildsConcurrently ([] { opAmpTableFor (16.0); }, [] { opAmpTableFor (19.0); },
                                    [] { VcaTableSet::instance(); });
        return true;
    }();
    (void) ready;
}
