// The library's optimised solver must build exactly the tables that the plain,
// step-by-step reference implementation builds: every double bit for bit.
// Compared on the shared tables as the first prepare builds them, in
// parallel: both op-amp tables and the whole gain-cell set, which between them
// exercise both circuits, the banded and dense solves, the Newton path and
// the operating-point solve (a few seconds in a Release build).
#include "oracle/LiteralTables.h"

#include "dsp/analog/tables/SharedTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Index of the first entry whose bits differ, or -1.
long firstDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (double)) != 0)
            return static_cast<long> (i);
    return -1;
}

TEST (CircuitOracle, OpAmpTablesAreBitIdenticalToTheReference)
{
    prepareSharedTables();
    for (double supplyVolts : { 16.0, 19.0 })
    {
        OpAmpTable reference;
        literal::buildOpAmpTable (reference, supplyVolts);
        const OpAmpTable& built = opAmpTableFor (supplyVolts);
        EXPECT_EQ (firstDifference (built.deviation, reference.deviation), -1) << supplyVolts << " V";
        EXPECT_EQ (firstDifference (built.antiderivative, reference.antiderivative), -1) << supplyVolts << " V";
    }
}

TEST (CircuitOracle, GainCellTablesAreBitIdenticalToTheReference)
{
    prepareSharedTables();
    VcaTableSet reference;
    literal::buildVcaTableSet (reference);
    const VcaTableSet& built = VcaTableSet::instance();
    for (size_t p = 0; p < reference.tables.size(); ++p)
    {
        const std::string point = std::to_string (reference.gainReductionPointsDb[p]) + " dB";
        EXPECT_EQ (firstDifference (built.tables[p], reference.tables[p]), -1) << point;
        EXPECT_EQ (firstDifference (built.antiderivatives[p], reference.antiderivatives[p]), -1) << point;
    }
}
} // namespace
