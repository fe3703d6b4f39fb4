// Time to build the three shared transfer tables (op-amp at 16 V and 19 V, the
// gain-cell set): each table alone with the library's solver and with the
// plain reference kept for the bit-identity test (CPU time), and all three as
// the first prepare builds them, in parallel, against the plain reference
// building them one after the other (wall time). Fresh tables every time, so
// nothing is served from the process-wide statics. Ends with the ratios.
// Run: build-circuit/bench/table_build_bench
#include "../tests/dsp/analog/oracle/LiteralTables.h"

#include "dsp/analog/tables/SharedTables.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
// Build is any callable taking (OpAmpTable&, double), so the library builder and the literal
// reference share one loop. The table is constructed inside the timed loop, so each iteration
// times a fresh table, including its construction.
template <class Build>
void runOpAmp (benchmark::State& state, Build build, double supplyVolts)
{
    for (auto _ : state)
    {
        OpAmpTable table;
        build (table, supplyVolts);
        // Marks the table data as used so the build cannot be discarded as dead work.
        benchmark::DoNotOptimize (table.deviation.data());
    }
}

// Follows the same pattern as runOpAmp for the gain-cell set; only tables[0] is handed to
// DoNotOptimize.
template <class Build>
void runVca (benchmark::State& state, Build build)
{
    for (auto _ : state)
    {
        VcaTableSet set;
        build (set);
        benchmark::DoNotOptimize (set.tables[0].data());
    }
}

// Each library builder is paired with its literal reference at the same supply. These function
// names are the keys printRatios looks up, so renaming one here silently drops its ratio.
void BM_OpAmp16Library (benchmark::State& state) { runOpAmp (state, buildOpAmpTable, 16.0); }
void BM_OpAmp16Literal (benchmark::State& state) { runOpAmp (state, literal::buildOpAmpTable, 16.0); }
void BM_OpAmp19Library (benchmark::State& state) { runOpAmp (state, buildOpAmpTable, 19.0); }
void BM_OpAmp19Literal (benchmark::State& state) { runOpAmp (state, literal::buildOpAmpTable, 19.0); }
void BM_VcaSetLibrary (benchmark::State& state) { runVca (state, buildVcaTableSet); }
void BM_VcaSetLiteral (benchmark::State& state) { runVca (state, literal::buildVcaTableSet); }

// The three tables as prepareSharedTables builds them.
void BM_ThreeTablesParallelLibrary (benchmark::State& state)
{
    // All three builds go through runTableBuildsConcurrently into local tables. The result only
    // means something as wall time, which is why the registration below uses UseRealTime.
    for (auto _ : state)
    {
        OpAmpTable table16, table19;
        VcaTableSet set;
        runTableBuildsConcurrently ([&] { buildOpAmpTable (table16, 16.0); },
                                    [&] { buildOpAmpTable (table19, 19.0); },
                                    [&] { buildVcaTableSet (set); });
        benchmark::DoNotOptimize (table16.deviation.data());
        benchmark::DoNotOptimize (table19.deviation.data());
        benchmark::DoNotOptimize (set.tables[0].data());
    }
}

void BM_ThreeTablesSequentialLiteral (benchmark::State& state)
{
    for (auto _ : state)
    {
        OpAmpTable table16, table19;
        VcaTableSet set;
        // The literal builders run one after another in the same order, so this is the sequential
        // baseline for the parallel run.
        literal::buildOpAmpTable (table16, 16.0);
        literal::buildOpAmpTable (table19, 19.0);
        literal::buildVcaTableSet (set);
        benchmark::DoNotOptimize (table16.deviation.data());
        benchmark::DoNotOptimize (table19.deviation.data());
        benchmark::DoNotOptimize (set.tables[0].data());
    }
}

// Console output plus the mean times of every benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // OO_None prints plain console output, with no colour and no tabular formatting.
    RatioReporter() : ConsoleReporter (OO_None) {}

    struct Times { double realMs, cpuMs; };
    // Keyed by function name. None of these benchmarks takes arguments, so each name identifies
    // one run; a repeated name overwrites the earlier entry.
    std::map<std::string, Times> times;

    // Forwards the runs to the console first, then stores per-iteration means in milliseconds. For
    // example, 0.6 s of accumulated real time over 3 iterations gives 200 ms.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const Run& run : runs)
        {
            const double iterations = static_cast<double> (run.iterations);
            times[run.run_name.function_name] = { run.real_accumulated_time * 1e3 / iterations,
                                                  run.cpu_accumulated_time * 1e3 / iterations };
        }
    }

    void printRatios() const
    {
        // Returns without printing if either run is absent, for example when a benchmark filter
        // left one out. The printed factor is literal over library, so a value above 1 means the
        // library is faster: 600 ms against 200 ms prints 3.00x.
        auto ratio = [this] (const char* literalName, const char* libraryName, bool wall) {
            const auto literalRun = times.find (literalName), libraryRun = times.find (libraryName);
            if (literalRun == times.end() || libraryRun == times.end())
                return;
            const double literalMs = wall ? literalRun->second.realMs : literalRun->second.cpuMs;
            const double libraryMs = wall ? libraryRun->second.realMs : libraryRun->second.cpuMs;
            std::printf ("%-32s %8.0f ms %s vs %8.0f ms literal: %5.2fx\n", libraryName, libraryMs,
                         wall ? "wall" : "CPU ", literalMs, literalMs / libraryMs);
        };
        // The parallel pair is compared on wall time and the single tables on CPU time, matching
        // how each was registered.
        ratio ("BM_ThreeTablesSequentialLiteral", "BM_ThreeTablesParallelLibrary", true);
        ratio ("BM_OpAmp16Literal", "BM_OpAmp16Library", false);
        ratio ("BM_OpAmp19Literal", "BM_OpAmp19Library", false);
        ratio ("BM_VcaSetLiteral", "BM_VcaSetLibrary", false);
    }
};
} // namespace

// Iterations (3) fixes the run count instead of letting the library pick one. The means in
// RatioReporter divide by this count.
BENCHMARK (BM_ThreeTablesParallelLibrary)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_ThreeTablesSequentialLiteral)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_OpAmp16Library)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OpAmp16Literal)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OpAmp19Library)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OpAmp19Literal)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_VcaSetLibrary)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_VcaSetLiteral)->Unit (benchmark::kMillisecond)->Iterations (3);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    // The reporter has to collect every run before printRatios, so the ratios are printed only
    // after RunSpecifiedBenchmarks returns.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
