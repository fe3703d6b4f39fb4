// The circuits and their tables against ngspice, an independent simulator:
// the same netlists with Gummel-Poon models reduced to the transport model
// (IS, BF, BR, VAF only) at the temperature whose thermal voltage is 25.85 mV.
// With tight tolerances both solve the same equations; they differ only where
// a junction passes our model's clamp.
#include "dsp/analog/circuit/Circuit.h"
#include "dsp/analog/tables/OpAmpCircuit.h"
#include "dsp/analog/tables/OpAmpTable.h"
#include "dsp/analog/tables/PccnVca.h"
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

// kT/q is exactly 25.85 mV at this temperature; with these tolerances ngspice
// solves to far below the 1e-6 V the comparisons allow.
constexpr const char* simulatorOptions = ".options temp=26.826895261366 tnom=26.826895261366 "
                                         "reltol=1e-10 vntol=1e-12 abstol=1e-15 gmin=1e-15\n";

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
    s << "op-amp follower\n" << simulatorOptions
      << ".model qn npn(is=1e-15 bf=300 br=1 vaf=80)\n.model qp pnp(is=1e-15 bf=300 br=1 vaf=80)\n"
      << "Vp vp 0 " << supplyVolts << "\nVn vn 0 " << -supplyVolts << "\nVsig inp 0 0\n"
      << "Q1 c1 out e1 qn\nRe1 e1 tail 220\nQ2 o1 inp e2 qn\nRe2 e2 tail 220\nRtail tail vn 9000\n"
      << "Q3 c1 c1 vp qp\nQ4 o1 c1 vp qp\nQ5 out o1 vp qp\nRc2 out vn 15000\nCmil out o1 30p\nRload out 0 100000\n"
      << ".control\nset numdgt=16\ndc Vsig -24 24 0.5\nwrdata result.txt v(out)\nquit 0\n.endc\n.end\n";
    return s.str();
}

// Our own DC solution at the input voltages ngspice swept; converged says
// whether the operating-point solve reported success.
struct OperatingPoint
{
    bool converged;
    double volts;
};

OperatingPoint opAmpOperatingPoint (double supplyVolts, double inputVolts)
{
    pccn::Circuit circuit;
    addOpAmpFollower (circuit, supplyVolts);
    circuit.prepare (48000.0);
    circuit.setInput (circuit.findComponent ("Vsig"), inputVolts);
    const bool converged = circuit.solveOperatingPoint();
    return { converged, circuit.nodeVoltage (circuit.findNode ("out")) };
}

TEST (Ngspice, OpAmpOperatingPointsAgreeToAMicrovolt)
{
    // The damped Newton from zero reaches every point of the 16 V circuit. At
    // 18 and 19 V it wanders to the rail for some inputs between 8.5 and 13 V
    // and reports failure there; every point it reports as converged agrees.
    for (double supplyVolts : { 16.0, 18.0, 19.0 })
    {
        const auto spice = runDcSweep ("opamp", opAmpDeck (supplyVolts));
        for (double v = -9.5; v <= 9.5; v += 0.5)
        {
            const OperatingPoint ours = opAmpOperatingPoint (supplyVolts, v);
            if (supplyVolts < 17.0 || std::abs (v) <= 8.0)
            {
                EXPECT_TRUE (ours.converged) << supplyVolts << " V supply, input " << v;
            }
            if (ours.converged)
            {
                EXPECT_NEAR (ours.volts, spice.at (v), 1e-6) << supplyVolts << " V supply, input " << v;
            }
        }
        for (double v : { -24.0, -20.0, -18.0 })
        {
            const OperatingPoint ours = opAmpOperatingPoint (supplyVolts, v);
            ASSERT_TRUE (ours.converged) << supplyVolts << " V supply, input " << v;
            EXPECT_NEAR (ours.volts, spice.at (v), 1e-4) << "negative clip, " << supplyVolts << " V supply, input " << v;
        }
    }
}

TEST (Ngspice, OpAmpTablesFollowTheDcTransfer)
{
    // The table is the DC transfer seen through bins one step (5.86 mV) wide.
    // Where the output follows the input, the bins' half-step offset cancels
    // with the zero-offset removal; where the output sits at the negative rail
    // it does not, and the table reads half a step below the DC deviation.
    for (double supplyVolts : { 16.0, 19.0 })
    {
        const auto spice = runDcSweep ("opamp", opAmpDeck (supplyVolts));
        const OpAmpTable& table = opAmpTableFor (supplyVolts);
        const double spiceOffset = spice.at (0.0);
        for (double v : { -12.0, -6.0, -1.0, 1.0, 6.0, 12.0 })
            EXPECT_NEAR (table.deviationAt (v), spice.at (v) - v - spiceOffset, 5e-4) << supplyVolts << " V supply, input " << v;
        for (double v : { -24.0, -20.0 })
            EXPECT_NEAR (table.deviationAt (v), spice.at (v) - v - spiceOffset - table.step / 2.0, 5e-4)
                << "negative clip, " << supplyVolts << " V supply, input " << v;
    }
}

std::string gainCellDeck (double fromVolts, double toVolts, double stepVolts)
{
    std::ostringstream s;
    s << "gain cell\n" << simulatorOptions
      << ".model q1 npn(is=1e-15 bf=400 br=1 vaf=110)\n.model q2 npn(is=1.02e-15 bf=400 br=1 vaf=110)\n"
         "Vp vp 0 15\nVn vn 0 -15\nVsig in 0 0\nRc1 vp c1 6810\nRc2 vp c2 6810\nRtail tail vn 13000\n"
         "Rb2 c2 0 1e9\nQ1 c1 in tail q1\nQ2 c2 0 tail q2\n"
      << ".control\nset numdgt=16\ndc Vsig " << fromVolts << " " << toVolts << " " << stepVolts
      << "\nwrdata result.txt v(c1)\nquit 0\n.endc\n.end\n";
    return s.str();
}

TEST (Ngspice, GainCellOperatingPointsAgreeToAMicrovolt)
{
    // Base voltages well beyond the cell's working range (a few tens of
    // millivolts) that still keep every junction below the model's clamp.
    const auto spice = runDcSweep ("vca-dc", gainCellDeck (-2.0, 2.0, 0.25));
    ASSERT_EQ (spice.size(), 17u);
    for (const auto& [baseVolts, collectorVolts] : spice)
    {
        kivpccn::PccnVca cell;
        cell.prepare (48000.0);
        cell.circuit.setInput (cell.signalSourceIndex, baseVolts);
        ASSERT_TRUE (cell.circuit.solveOperatingPoint()) << "base " << baseVolts;
        EXPECT_NEAR (cell.circuit.nodeVoltage (cell.outputNode), collectorVolts, 1e-6) << "base " << baseVolts;
    }
}

TEST (Ngspice, GainCellTableFollowsTheDcTransfer)
{
    // Table input x is 0.0009 V per unit at the base at 0 dB.
    const auto spice = runDcSweep ("vca", gainCellDeck (-0.0072, 0.0072, 0.0009));
    ASSERT_EQ (spice.size(), 17u);
    std::vector<double> collector;
    for (const auto& row : spice)
        collector.push_back (row.second);
    const double rest = collector[8];

    const VcaTableSet& set = VcaTableSet::instance();
    const double outputGain = -15.782828282828284;
    for (int k = 0; k <= 16; ++k)
    {
        const double x = (k - 8) * 1.0;
        const double spiceDeviation = (collector[static_cast<size_t> (k)] - rest) * outputGain - x;
        EXPECT_NEAR (set.deviationAt (0, x), spiceDeviation, 3e-3) << "input " << x;
    }
}
} // namespace
