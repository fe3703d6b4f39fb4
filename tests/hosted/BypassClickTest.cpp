// The host's bypass switch pressed while a 100 Hz sine at -12 dBFS plays,
// through the built VST3 as a DAW hosts it: neither press may click. A click
// is what the output holds above 4 kHz (8th-order high-pass), in 10 ms
// windows; the loudest window around a press may be at most 3 dB above the
// louder of the two held states.
#include "HostedStrip.h"

#include <array>
#include <cstring>
#include <functional>
#include <iostream>

namespace
{
constexpr double rate = HostedStrip::sampleRate;
constexpr float sinePeak = 0.2512f; // -12 dBFS
constexpr int windowSamples = 480;  // 10 ms
constexpr int fadeSamples = 480;

// Butterworth high-pass of 8th order at 4 kHz: four second-order sections
// (Q = 1 / (2 cos ((2k - 1) pi / 16))), each from the bilinear transform.
class HighPass4k
{
public:
    HighPass4k()
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * 4000.0 / rate;
        for (int k = 0; k < 4; ++k)
        {
            const double q = 1.0 / (2.0 * std::cos ((2 * k + 1) * juce::MathConstants<double>::pi / 16.0));
            const double alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
            sections[static_cast<size_t> (k)] = { (1.0 + std::cos (w)) / 2.0 / a0, -(1.0 + std::cos (w)) / a0, (1.0 + std::cos (w)) / 2.0 / a0,
                                                  -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0 };
        }
    }

    double process (double x)
    {
        for (auto& s : sections)
        {
            const double y = s.b0 * x + s.z1;
            s.z1 = s.b1 * x - s.a1 * y + s.z2;
            s.z2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        return x;
    }

private:
    struct Section { double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0; };
    std::array<Section, 4> sections {};
};

struct Take
{
    std::vector<float> input, output;
    int bypassOnAt = 0, bypassOffAt = 0;
};

// 2.5 s of the sine in blocks, the bypass on from the first block at 1 s and
// off again from the first block at 1.75 s.
Take playWithBypassPresses (HostedStrip& strip)
{
    Take take;
    const int total = static_cast<int> (2.5 * rate), block = strip.blockSize;
    const auto firstBlockFrom = [block] (double seconds) { return (static_cast<int> (seconds * rate) + block - 1) / block * block; };
    take.bypassOnAt = firstBlockFrom (1.0);
    take.bypassOffAt = firstBlockFrom (1.75);
    auto* bypass = strip.instance().getBypassParameter();
    juce::AudioBuffer<float> audio (std::max (2, strip.instance().getTotalNumInputChannels()), block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        if (start == take.bypassOnAt || start == take.bypassOffAt)
            bypass->setValueNotifyingHost (start == take.bypassOnAt ? 1.0f : 0.0f);
        audio.clear();
        for (int i = 0; i < block; ++i)
        {
            const auto x = sinePeak * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (start + i) / rate));
            audio.setSample (0, i, x);
            audio.setSample (1, i, x);
            take.input.push_back (x);
        }
        strip.instance().processBlock (audio, midi);
        take.output.insert (take.output.end(), audio.getReadPointer (0), audio.getReadPointer (0) + block);
    }
    return take;
}

// The level above 4 kHz of each 10 ms window, in dB relative to the sine.
std::vector<double> highBandLevels (const std::vector<float>& output)
{
    HighPass4k filter;
    std::vector<double> levels;
    double energy = 0.0;
    for (size_t i = 0; i < output.size(); ++i)
    {
        const double y = filter.process (output[i]);
        energy += y * y;
        if ((i + 1) % windowSamples == 0)
        {
            levels.push_back (10.0 * std::log10 (energy / windowSamples / (sinePeak * sinePeak / 2.0) + 1e-30));
            energy = 0.0;
        }
    }
    return levels;
}

// The loudest window that lies within [from, to) seconds.
double loudest (const std::vector<double>& levels, double from, double to)
{
    double level = -1000.0;
    for (size_t w = static_cast<size_t> (from * rate / windowSamples); w < static_cast<size_t> (to * rate / windowSamples) && w < levels.size(); ++w)
        level = std::max (level, levels[w]);
    return level;
}
} // namespace

TEST (HostedBypass, NeitherPressClicks)
{
    const struct { const char* name; std::function<void (HostedPlugin&)> set; } cases[] = {
        { "defaults", [] (HostedPlugin&) {} },
        { "Fader at +3 dB", [] (HostedPlugin& p) { juce::String e; EXPECT_TRUE (p.setParameter ("fader", "3", e)) << e; } },
        { "compressor on", [] (HostedPlugin& p) { juce::String e; EXPECT_TRUE (p.setParameter ("compOn", "On", e)) << e; } },
    };
    for (const int blockSize : { 64, 1024 })
        for (const auto& c : cases)
        {
            HostedStrip strip (blockSize);
            ASSERT_TRUE (strip.isLoaded());
            ASSERT_NE (strip.instance().getBypassParameter(), nullptr);
            c.set (strip.hosted());
            const auto take = playWithBypassPresses (strip);
            const auto levels = highBandLevels (take.output);

            const double on = take.bypassOnAt / rate, off = take.bypassOffAt / rate;
            const double held = std::max ({ loudest (levels, 0.5, on - 0.02), loudest (levels, on + 0.25, off - 0.02), loudest (levels, off + 0.25, 2.5) });
            const double pressOn = loudest (levels, on - 0.01, on + 0.05), pressOff = loudest (levels, off - 0.01, off + 0.05);
            std::cout << "[ bypass ] " << c.name << ", blocks of " << blockSize << ": held " << held << " dB, bypass on " << pressOn
                      << " dB, off " << pressOff << " dB (above 4 kHz, re the sine)\n";
            EXPECT_LE (pressOn, held + 3.0) << c.name << ", blocks of " << blockSize;
            EXPECT_LE (pressOff, held + 3.0) << c.name << ", blocks of " << blockSize;

            // Bypassed, the output is the input itself once the fade is over.
            const auto bypassedFrom = static_cast<size_t> (take.bypassOnAt + fadeSamples);
            const auto bypassedSamples = static_cast<size_t> (take.bypassOffAt) - bypassedFrom;
            EXPECT_EQ (std::memcmp (take.output.data() + bypassedFrom, take.input.data() + bypassedFrom, bypassedSamples * sizeof (float)), 0)
                << c.name << ", blocks of " << blockSize;
        }
}

// A project saved before the plug-in had its own bypass parameter: the VST3
// wrapper owned the switch (ID 'byps') and kept it in a trailer behind the
// plug-in's state. The host finds the switch under the same ID, and the
// trailer still sets it.
TEST (HostedBypass, ProjectsFromBeforeKeepTheirSwitch)
{
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (strip.instance().getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), juce::String (0x62797073)) << "the ID the wrapper's own switch had";

    // The plug-in's tree of that version (no bypass in it), then the trailer
    // as the wrapper wrote it: a zero, the private tree, its size, the name.
    juce::MemoryBlock pluginState;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMS><PARAM id=\"fader\" value=\"-3\"/></PARAMS>"), pluginState);
    juce::MemoryOutputStream trailer;
    trailer.writeInt64 (0);
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", true, nullptr);
    privateData.writeToStream (trailer);
    trailer.writeInt64 (static_cast<juce::int64> (trailer.getDataSize() - sizeof (juce::int64)));
    trailer << "JUCEPrivateData";
    pluginState.append (trailer.getData(), trailer.getDataSize());

    strip.restoreState (HostedStrip::withComponentState (strip.saveState(), pluginState));
    EXPECT_EQ (bypass->getValue(), 1.0f);
    auto* fader = strip.hosted().findParameter ("fader");
    EXPECT_EQ (fader->getText (fader->getValue(), 64), "-3.00");
}
