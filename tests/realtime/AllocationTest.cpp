// processBlock must never allocate once prepareToPlay has run: this binary
// replaces the global allocation functions and counts every call made while
// audio is processed.
#include "support/ProcessorDriver.h"
#include "dsp/strip/ProcessStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace
{
// Set only by AllocationCounter. While it is true, every call to the replaced operator new forms,
// on any thread, adds one to allocations. Relaxed order is enough because only the total matters.
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

// Shared by every replaced operator new. It counts the call first, so a request that then fails is
// still counted. It takes memory from malloc, or from aligned_alloc when the requested alignment
// exceeds what malloc guarantees, and throws bad_alloc on failure as the throwing forms must.
void* allocate (std::size_t size, std::size_t alignment = 0)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    // A zero-byte request must still give a non-null pointer, which malloc(0) need not return.
    if (size == 0)
        size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at alignment 64
    // rounds to (100 + 63) / 64 * 64 = 128. All memory comes from malloc or aligned_alloc, so
    // every delete form below can release it with free.
    void* p = alignment > alignof (std::max_align_t) ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc (size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Counts what the audio thread allocates between start and stop.
struct AllocationCounter
{
    // The count is reset on construction, so each counter sees only what happens during its own
    // lifetime. Counters must not overlap, since they share one count and one switch.
    AllocationCounter()
    {
        allocations = 0;
        counting = true;
    }
    ~AllocationCounter() { counting = false; }
    long count() const { return allocations.load(); }
};
} // namespace

// The global forms are replaced so that allocations made inside library containers and JUCE are
// counted as well.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, static_cast<std::size_t> (a)); }
// The nothrow forms turn a failed allocation into nullptr instead of an exception.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

TEST (Allocation, CounterSeesAllocations)
{
    AllocationCounter counter;
    // Two allocations are counted: the vector object and its buffer of ten ints. Deleting frees
    // both without changing the count.
    auto* p = new std::vector<int> (10);
    delete p;
    EXPECT_EQ (counter.count(), 2);
}

TEST (Allocation, ProcessBlockNeverAllocatesAfterPrepare)
{
    struct Case
    {
        int mainChannels;
        bool sidechain;
        double rate;
    };
    // The three cases are stereo with side-chain, mono, and a high rate. Each gets a fresh driver
    // seeded 42, so a failing block repeats on every run.
    for (const Case c : { Case { 2, true, 48000.0 }, Case { 1, false, 44100.0 }, Case { 2, false, 96000.0 } })
    {
        ProcessorDriver driver (42u);
        ASSERT_TRUE (driver.setLayout (c.mainChannels, c.sidechain));
        driver.prepare (c.rate, 1024);
        for (int block = 0; block < 400; ++block)
        {
            // Automation is the host's work, done before the block; the block
            // itself then reads every changed value.
            driver.automateEverything();
            // The counter is constructed after the automation, so only the block itself is
            // counted.
            AllocationCounter counter;
            // Block sizes run from 1 to 1024, never above the 1024 passed to prepare.
            driver.processBlock (1 + static_cast<int> (driver.random() % 1024));
            ASSERT_EQ (counter.count(), 0) << "block " << block << " at " << c.rate << " Hz, " << c.mainChannels << " channels";
        }
    }
}

TEST (Allocation, RecoveringFromBadAudioDoesNotAllocate)
{
    ProcessorDriver driver (43u);
    ASSERT_TRUE (driver.setLayout (2, false));
    driver.prepare (48000.0, 512);
    // Compressor and gate are switched on, so their paths also process the bad samples.
    driver.processor.parameters.getParameter ("compOn")->setValueNotifyingHost (1.0f);
    driver.processor.parameters.getParameter ("gateMode")->setValueNotifyingHost (1.0f);

    // The buffer and the MIDI buffer are made before counting starts. The block goes straight to
    // the processor rather than through the driver.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A NaN, an infinity, a huge value and a value below float's normal range, each placed as one
    // spike per channel in an otherwise silent block.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), INFINITY, 1e30f, 1e-40f };
    AllocationCounter counter;
    for (const float value : bad)
    {
        buffer.clear();
        buffer.setSample (0, 100, value);
        buffer.setSample (1, 200, value);
        driver.processor.processBlock (buffer, midi);
    }
    EXPECT_EQ (counter.count(), 0);
}

TEST (Allocation, RestartingAStripAfterAFaultDoesNotAllocate)
{
    // The processor's input guard keeps faults out, so the strips' own
    // restart path is driven directly: a poisoned state in a linked pair.
    static ChannelStrip left, right;
    StripSettings settings;
    settings.compOn = true;
    settings.gateMode = 1;
    settings.linkMode = 1;
    for (ChannelStrip* strip : { &left, &right })
    {
        strip->prepare (48000.0);
        strip->update (settings);
    }
    left.partner = &right;
    right.partner = &left;

    std::vector<float> l (512, 0.1f), r (512, 0.1f);
    // A first block runs outside the counter, so any one-time work is done before the fault.
    processStrips (left, &right, l.data(), r.data(), nullptr, 512);
    // One filter state of the left strip is made NaN, so the next block starts from a non-finite
    // value.
    left.outputSide.outputLowpass = std::numeric_limits<float>::quiet_NaN();
    {
        AllocationCounter counter;
        processStrips (left, &right, l.data(), r.data(), nullptr, 512);
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_EQ (l[0], 0.0f); // the faulty sample, after which the strip restarted
    EXPECT_TRUE (std::all_of (l.begin(), l.end(), [] (float y) { return std::isfinite (y); }));
}
