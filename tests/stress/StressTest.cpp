// The processor under everything a host can do at once: random automation of
// every parameter each block, any block size, every sample rate with prepares
// mid-stream, every bus layout, and state calls from another thread while audio
// runs. The output must stay finite and bounded throughout.
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The output amplifier clips near +17 dBFS; fader and trim add 30 dB at most.
constexpr float maxOutput = 300.0f;

const double sampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
const int blockSizes[] = { 0, 1, 2, 3, 7, 31, 64, 127, 128, 480, 511, 1000, 2048, 4097, 8191, 8192 };

struct Layout
{
    int mainChannels;
    bool sidechain;
};
const Layout layouts[] = { { 1, false }, { 1, true }, { 2, false }, { 2, true } };
} // namespace

TEST (Stress, RandomAutomationEveryBlockInEveryLayout)
{
    for (const Layout& layout : layouts)
    {
        ProcessorDriver driver (1000u + static_cast<uint32_t> (layout.mainChannels * 2 + layout.sidechain));
        ASSERT_TRUE (driver.setLayout (layout.mainChannels, layout.sidechain));
        driver.prepare (48000.0, 1024);
        for (int block = 0; block < 1500; ++block)
        {
            driver.automateEverything();
            const int samples = 1 + static_cast<int> (driver.random() % 1024);
            ASSERT_LT (driver.processBlock (samples), maxOutput)
                << layout.mainChannels << " channels, side-chain " << layout.sidechain << ", block " << block;
        }
    }
}

TEST (Stress, EveryBlockSizeFromZeroTo8192)
{
    ProcessorDriver driver (7u);
    ASSERT_TRUE (driver.setLayout (2, true));
    driver.prepare (44100.0, 8192);
    for (int round = 0; round < 3; ++round)
        for (const int samples : blockSizes)
        {
            driver.automateEverything();
            ASSERT_LT (driver.processBlock (samples), maxOutput) << samples << " samples, round " << round;
        }
}

TEST (Stress, EverySampleRateWithPreparesMidStream)
{
    ProcessorDriver driver (11u);
    ASSERT_TRUE (driver.setLayout (2, false));
    for (int pass = 0; pass < 2; ++pass)
        for (const double rate : sampleRates)
        {
            // Re-prepared at a new rate in the middle of the stream, without
            // any release in between, as hosts do when the project rate changes.
            driver.prepare (rate, 512);
            for (int block = 0; block < static_cast<int> (rate / 512.0 / 4.0); ++block)
            {
                if (block % 8 == 0)
                    driver.automateEverything();
                ASSERT_LT (driver.processBlock (512), maxOutput) << rate << " Hz, block " << block;
            }
        }
}

TEST (Stress, StateCallsFromAnotherThreadWhileAudioRuns)
{
    ProcessorDriver driver (13u);
    ASSERT_TRUE (driver.setLayout (2, true));
    driver.prepare (48000.0, 256);

    // A few states to restore: the defaults, random settings and a damaged one.
    std::vector<juce::MemoryBlock> states (3);
    driver.processor.getStateInformation (states[0]);
    driver.automateEverything();
    driver.processor.getStateInformation (states[1]);
    states[2] = states[1];
    states[2][states[2].getSize() / 2] = '<';

    std::atomic<bool> audioRunning { true };
    std::atomic<int> stateCalls { 0 };
    std::thread host ([&] {
        juce::MemoryBlock saved;
        for (size_t i = 0; audioRunning; ++i)
        {
            const auto& state = states[i % states.size()];
            driver.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            driver.processor.getStateInformation (saved);
            ++stateCalls;
        }
    });

    float worst = 0.0f;
    for (int block = 0; block < 2000; ++block)
        worst = std::max (worst, driver.processBlock (256));
    audioRunning = false;
    host.join();

    EXPECT_LT (worst, maxOutput);
    EXPECT_GT (stateCalls.load(), 10);
}
