// strip-output-check write FILE | compare FILE
// Renders the fixed two-second stereo test signal through a linked pair of
// strips in blocks of 512 samples, for the default settings and with every
// section switched in, at 44.1, 48 and 96 kHz. "write" stores the outputs as raw native floats;
// "compare" renders again and prints, for each case, the largest absolute
// sample difference to the stored outputs and the stored peak, so that a
// change of the code can be checked to keep the output to float rounding.
#include "../../bench/StripScenarios.h"
#include "../../bench/StripTestSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr double signalSeconds = 2.0;
constexpr size_t hostBlockSize = 512;
constexpr double sampleRates[] { 44100.0, 48000.0, 96000.0 };
constexpr StripScenario scenarios[] { StripScenario::defaults, StripScenario::allOn };
constexpr const char* usage = "usage: strip-output-check write FILE | compare FILE";

// Left then right output of one case, rendered in blocks of a host's size.
std::vector<float> renderCase (StripScenario scenario, double sampleRate)
{
    const StereoSignal input = makeStripTestSignal (sampleRate, signalSeconds);
    auto pair = makeStripPair (scenario, sampleRate);
    const size_t count = input.left.size();
    std::vector<float> output (input.left);
    output.insert (output.end(), input.right.begin(), input.right.end());
    for (size_t start = 0; start < count; start += hostBlockSize)
    {
        const auto n = static_cast<int> (std::min (hostBlockSize, count - start));
        pair->processBlock (output.data() + start, output.data() + count + start, n);
    }
    return output;
}

bool writeAll (const std::string& path)
{
    std::ofstream out (path, std::ios::binary);
    for (const auto scenario : scenarios)
        for (const double rate : sampleRates)
        {
            const auto output = renderCase (scenario, rate);
            out.write (reinterpret_cast<const char*> (output.data()), static_cast<std::streamsize> (output.size() * sizeof (float)));
        }
    return static_cast<bool> (out);
}

bool compareAll (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    double worstRelative = 0.0;
    for (const auto scenario : scenarios)
        for (const double rate : sampleRates)
        {
            const auto output = renderCase (scenario, rate);
            std::vector<float> stored (output.size());
            if (! in.read (reinterpret_cast<char*> (stored.data()), static_cast<std::streamsize> (stored.size() * sizeof (float))))
            {
                std::cerr << "stored file too short or unreadable: " << path << '\n';
                return false;
            }
            double maxDifference = 0.0, peak = 0.0;
            size_t worstIndex = 0;
            for (size_t i = 0; i < output.size(); ++i)
            {
                const double difference = std::abs (static_cast<double> (output[i]) - stored[i]);
                if (! (difference <= maxDifference)) // NaN counts as the worst
                {
                    maxDifference = difference;
                    worstIndex = i;
                }
                peak = std::max (peak, std::abs (static_cast<double> (stored[i])));
            }
            worstRelative = std::max (worstRelative, maxDifference / std::max (peak, 1e-30));
            std::printf ("%-8s %6.0f Hz: max |difference| %.3g at sample %zu, stored peak %.4g\n",
                         scenarioName (scenario), rate, maxDifference, worstIndex, peak);
        }
    std::printf ("largest difference relative to the peak: %.3g\n", worstRelative);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << usage << '\n';
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    if (mode == "write")
        return writeAll (path) ? 0 : 1;
    if (mode == "compare")
        return compareAll (path) ? 0 : 1;
    std::cerr << usage << '\n';
    return 2;
}
