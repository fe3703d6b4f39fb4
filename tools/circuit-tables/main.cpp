// circuit-tables OUTPUT_FOLDER
// Simulates the op-amp follower at 16 V and 19 V and the gain cell, and writes
// one whitespace-separated text file per table into OUTPUT_FOLDER:
//   opamp-16v.dat, opamp-19v.dat: input_volts deviation_volts antiderivative
//   vca.dat: input, then deviation and antiderivative for 0, 5, 10, 15, 20, 24 dB
#include "dsp/analog/tables/OpAmpTable.h"
#include "dsp/analog/tables/VcaTableSet.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
// Exit codes: 2 for a bad command line, 1 when the folder or a table cannot be written, 0 on
// success.
constexpr int exitUsage = 2;
constexpr int exitWriteFailed = 1;
constexpr const char* usage = "usage: circuit-tables OUTPUT_FOLDER";

bool writeOpAmpTable (const std::filesystem::path& file, double supplyVolts)
{
    const OpAmpTable& table = opAmpTableFor (supplyVolts);
    std::ofstream out (file);
    // Seventeen significant digits let each double be read back as the same value.
    out.precision (17);
    out << "# op-amp follower at " << supplyVolts << " V: input_volts deviation_volts antiderivative\n";
    // The first column is the input in volts, starting at -table.range and rising by table.step
    // per row.
    for (int i = 0; i < OpAmpTable::pointCount; ++i)
        out << i * table.step - table.range << ' ' << table.deviation[static_cast<size_t> (i)] << ' '
            << table.antiderivative[static_cast<size_t> (i)] << '\n';
    // The stream's state reflects the open and every write before it, so a file that cannot be
    // opened or written gives false.
    return static_cast<bool> (out);
}

bool writeVcaTables (const std::filesystem::path& file)
{
    const VcaTableSet& set = VcaTableSet::instance();
    std::ofstream out (file);
    out.precision (17);
    out << "# gain cell: input, then deviation and antiderivative at";
    for (double db : set.gainReductionPointsDb)
        out << ' ' << db;
    out << " dB gain reduction\n";
    for (int i = 0; i < VcaTableSet::pointCount; ++i)
    {
        // Each row holds the input, then one deviation and antiderivative pair per gain-reduction
        // point, in the order of gainReductionPointsDb.
        out << i * set.step - set.range;
        for (int p = 0; p < VcaTableSet::gainReductionPointCount; ++p)
            out << ' ' << set.tables[static_cast<size_t> (p)][static_cast<size_t> (i)] << ' '
                << set.antiderivatives[static_cast<size_t> (p)][static_cast<size_t> (i)];
        out << '\n';
    }
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    // An argument starting with '-' is treated as a misplaced option, not as a folder name.
    if (argc != 2 || std::string (argv[1]).empty() || argv[1][0] == '-')
    {
        std::cerr << usage << '\n';
        return exitUsage;
    }
    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    // Any error is left in error. The is_directory check below decides, and it also accepts a
    // folder that already exists.
    std::filesystem::create_directories (folder, error);
    if (! std::filesystem::is_directory (folder))
    {
        std::cerr << "circuit-tables: cannot create folder " << folder << '\n';
        return exitWriteFailed;
    }
    // The && chain stops at the first table that fails, so the later files are not written.
    const bool written = writeOpAmpTable (folder / "opamp-16v.dat", 16.0)
                         && writeOpAmpTable (folder / "opamp-19v.dat", 19.0)
                         && writeVcaTables (folder / "vca.dat");
    if (! written)
    {
        std::cerr << "circuit-tables: cannot write into " << folder << '\n';
        return exitWriteFailed;
    }
    return 0;
}
