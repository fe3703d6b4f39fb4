// Time to build the three shared transfer tables (op-amp at 16 V and 19 V, the
// gain-cell set) with the library's solver and with the plain reference kept
// for the bit-identity test, each table alone and all three together.
// Run: build-circuit/bench/table_build_bench
#include "../tests/dsp/analog/oracle/LiteralTables.h"

#include <benchmark/benchmark.h>

namespace
{
template <class Build>
void runOpAmp (benchmark::State& state, Build build, double supplyVolts)
{
    for (auto _ : state)
    {
        OpAmpTable table;
        build (table, supplyVolts);
        benchmark::DoNotOptimize (table.deviation.data());
    }
}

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

void BM_OpAmp16Library (benchmark::State& state) { runOpAmp (state, buildOpAmpTable, 16.0); }
void BM_OpAmp16Literal (benchmark::State& state) { runOpAmp (state, literal::buildOpAmpTable, 16.0); }
void BM_OpAmp19Library (benchmark::State& state) { runOpAmp (state, buildOpAmpTable, 19.0); }
void BM_OpAmp19Literal (benchmark::State& state) { runOpAmp (state, literal::buildOpAmpTable, 19.0); }
void BM_VcaSetLibrary (benchmark::State& state) { runVca (state, buildVcaTableSet); }
void BM_VcaSetLiteral (benchmark::State& state) { runVca (state, literal::buildVcaTableSet); }
} // namespace

BENCHMARK (BM_OpAmp16Library)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OpAmp16Literal)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OpAmp19Library)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OpAmp19Literal)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_VcaSetLibrary)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_VcaSetLiteral)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_MAIN();
