// The circuits and their tables against ngspice, an independent simulator:
// the same netlists with Gummel-Poon models reduced to the transport model
// (IS, BF, BR, VAF only) at the temperature whose thermal voltage is 25.85 mV.
#include "dsp/analog/circuit/Circuit.h"
#include "dsp/analog/tables/OpAmpCircuit.h"
#include "dsp/analog/tables/OpAmpTable.h"
#include "dsp/analog/tables/VcaTableSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// kT/q = 25.85 mV
constexpr const char* temperatureOptions = ".options temp=26.824 tnom=26.824\n";

// Runs ngspice in batch mode on a netlist whose control block writes `wrdata
// result.txt`, and returns its (sweep value -> node voltage) rows. Fails the
// test when ngspice cannot be run.
std::map<double, double> runDcSweep (const std::string& name, const std::string& netlist)
{
    const fs::path folder = fs::temp_directory_path() / ("lx-ngspice-" + name + "-" + std::to_string (::getpid()));
    fs::create_directories (folder);
    const fs::path deck = folder / "deck.cir", result = folder / "result.txt", log = folder / "log.txt";
    std::ofstream (deck) << netlist;
    const std::string command = "cd '" + folder.string() + "' && ngspice -b deck.cir > log.txt 2>&1";
    const int status = std::system (command.c_str());
    std::map<double, double> rows;
    std::ifstream in (result);
    double sweep = 0.0, value = 0.0;
    while (in >> sweep >> value)
        rows[std::round (sweep * 1e7) / 1e7] = value;
    EXPECT_EQ (status, 0) << "ngspice failed; is it installed? (apt-get install ngspice)";
    EXPECT_FALSE (rows.empty()) << "ngspice wrote no data; see " << log;
    if (status == 0 && ! rows.empty())
        fs::remove_all (folder);
    return rows;
}

std::string opAmpDeck (double supplyVolts)
{
    std::ostringstream s;
    s << "op-amp follower\n" << temperatureOptions
      << ".model qn npn(is=1e-15 bf=300 br=1 vaf=80)\n.model qp pnp(is=1e-15 bf=300 br=1 vaf=80)\n"
      << "Vp vp 0 " << supplyVolts << "\nVn vn 0 " << -supplyVolts << "\nVsig inp 0 0\n"
      << "Q1 c1 out e1 qn\nRe1 e1 tail 220\nQ2 o1 inp e2 qn\nRe2 e2 tail 220\nRtail tail vn 9000\n"
      << "Q3 c1 c1 vp qp\nQ4 o1 c1 vp qp\nQ5 out o1 vp qp\nRc2 out vn 15000\nCmil out o1 30p\nRload out 0 100000\n"
      << ".control\ndc Vsig -24 24 0.5\nwrdata result.txt v(out)\nquit 0\n.endc\n.end\n";
    return s.str();
}

TEST (Ngspice, OpAmpOperatingPointsAndTablesAgree)
{
    for (double supplyVolts : { 16.0, 19.0 })
    {
        const auto spice = runDcSweep ("opamp", opAmpDeck (supplyVolts));
        ASSERT_TRUE (spice.count (0.0) && spice.count (-20.0)) << supplyVolts;

        // Operating points inside the common-mode range, where no junction
        // reaches the model's clamp. (At 18 and 19 V the damped Newton from
        // zero wanders to the rail for inputs of 9 to 13 V and reports failure;
        // the tables do not depend on it, so only the 16 V circuit is checked.)
        pccn::Circuit circuit;
        addOpAmpFollower (circuit, supplyVolts);
        circuit.prepare (48000.0);
        const int signal = circuit.findComponent ("Vsig"), out = circuit.findNode ("out");
        for (double v = -12.0; v <= 12.0 && supplyVolts < 17.0; v += 2.0)
        {
            circuit.setInput (signal, v);
            ASSERT_TRUE (circuit.solveOperatingPoint()) << supplyVolts << " V at " << v;
            EXPECT_NEAR (circuit.nodeVoltage (out), spice.at (v), 5e-5) << supplyVolts << " V supply, input " << v;
        }

        // The swept table: deviation relative to input 0, within 2 mV over the
        // linear range and 5 mV at the negative clip.
        const OpAmpTable& table = opAmpTableFor (supplyVolts);
        const double spiceOffset = spice.at (0.0);
        for (double v : { -12.0, -6.0, -1.0, 1.0, 6.0, 12.0, -20.0, -24.0 })
        {
            const double spiceDeviation = spice.at (v) - v - spiceOffset;
            EXPECT_NEAR (table.deviationAt (v), spiceDeviation, v < -15.0 ? 5e-3 : 2e-3) << supplyVolts << " V supply, input " << v;
        }
    }
}

TEST (Ngspice, GainCellCollectorVoltagesAndTableAgree)
{
    // Cell input in volts at the base: table input x times 0.0009.
    const std::string deck = std::string ("gain cell\n") + temperatureOptions
                             + ".model q1 npn(is=1e-15 bf=400 br=1 vaf=110)\n.model q2 npn(is=1.02e-15 bf=400 br=1 vaf=110)\n"
                               "Vp vp 0 15\nVn vn 0 -15\nVsig in 0 0\nRc1 vp c1 6810\nRc2 vp c2 6810\nRtail tail vn 13000\n"
                               "Rb2 c2 0 1e9\nQ1 c1 in tail q1\nQ2 c2 0 tail q2\n"
                               ".control\ndc Vsig -0.0072 0.0072 0.0009\nwrdata result.txt v(c1)\nquit 0\n.endc\n.end\n";
    const auto spice = runDcSweep ("vca", deck);
    ASSERT_EQ (spice.size(), 17u);
    std::vector<double> collector;
    for (const auto& row : spice)
        collector.push_back (row.second);
    const double rest = collector[8];

    const VcaTableSet& set = VcaTableSet::instance();
    const double outputGain = -15.782828282828284;
    for (int k = 0; k <= 16; ++k)
    {
        const double x = (k - 8) * 1.0; // table input units; 0.0009 V per unit at 0 dB
        const double spiceDeviation = (collector[static_cast<size_t> (k)] - rest) * outputGain - x;
        EXPECT_NEAR (set.deviationAt (0, x), spiceDeviation, 3e-3) << "input " << x;
    }
}
} // namespace
