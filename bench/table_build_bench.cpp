// Time to build the three shared transfer tables (op-amp at 16 V and 19 V, the
// gain-cell set) with the library's solver and with the plain reference kept
// for the bit-identity test. Run: build-circuit/bench/table_build_bench
#include "../tests/dsp/analog/oracle/LiteralTables.h"

#include <benchmark/benchmark.h>

namespace
{
void buildAllOptimised()
{
    OpAmpTable table16, table19;
    VcaTableSet vca;
    buildOpAmpTable (table16, 16.0);
    buildOpAmpTable (table19, 19.0);
    buildVcaTableSet (vca);
    benchmark::DoNotOptimize (table16.deviation.data());
    benchmark::DoNotOptimize (table19.deviation.data());
    benchmark::DoNotOptimize (vca.tables[0].data());
}

void buildAllLiteral()
{
    OpAmpTable table16, table19;
    VcaTableSet vca;
    literal::buildOpAmpTable (table16, 16.0);
    literal::buildOpAmpTable (table19, 19.0);
    literal::buildVcaTableSet (vca);
    benchmark::DoNotOptimize (table16.deviation.data());
    benchmark::DoNotOptimize (table19.deviation.data());
    benchmark::DoNotOptimize (vca.tables[0].data());
}

void BM_BuildThreeTablesOptimised (benchmark::State& state)
{
    for (auto _ : state)
        buildAllOptimised();
}

void BM_BuildThreeTablesLiteral (benchmark::State& state)
{
    for (auto _ : state)
        buildAllLiteral();
}
} // namespace

BENCHMARK (BM_BuildThreeTablesOptimised)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_BuildThreeTablesLiteral)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_MAIN();
