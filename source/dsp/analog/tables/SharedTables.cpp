#include "SharedTables.h"

#include "OpAmpTable.h"
#include "VcaTableSet.h"

#include <system_error>
#include <thread>
#include <vector>

void runTableBuildsConcurrently (const std::function<void()>& opAmp16, const std::function<void()>& opAmp19,
                                 const std::function<void()>& gainCells)
{
    std::vector<std::thread> workers;
    auto start = [&workers] (std::function<void()> build) {
        try
        {
            workers.emplace_back (build);
        }
        catch (const std::system_error&) // no thread to be had: build here
        {
            build();
        }
    };
    // The gain-cell set takes about as long as both op-amp tables together.
    start (gainCells);
    if (std::thread::hardware_concurrency() >= 3)
    {
        start (opAmp16);
        start (opAmp19);
    }
    else
    {
        start ([&] { opAmp16(); opAmp19(); });
    }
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
