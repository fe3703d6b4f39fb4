// Inputs that would render without an error but not as the user meant: a
// file cut short, an empty file, and a side-chain that does not fit the
// settings.
#include "RenderToolFixture.h"

#include <filesystem>

// The tool must render only the whole frames a truncated file holds, warn about it, and succeed.
TEST_F (RenderTool, TruncatedInputRendersOnlyWhatItHolds)
{
    // 48000 stereo 24-bit frames (6 bytes each), cut after 24000 and a half.
    const auto whole = writeWav ("whole.wav", 2, 48000.0, 0.2f, 1.0);
    ASSERT_TRUE (whole.copyFileTo (file ("cut.wav")));
    // The header size is the whole file minus 48000 frames of 6 bytes. This assumes the writer
    // puts nothing after the sample data.
    const auto headerBytes = whole.getSize() - 48000 * 6;
    // Keeps 24000 whole frames plus 3 bytes, half of one stereo 24-bit frame, so the partial frame
    // must be dropped, not read as a sample.
    std::filesystem::resize_file (path ("cut.wav").toStdString(), static_cast<std::uintmax_t> (headerBytes + 24000 * 6 + 3));

    const auto cut = run ({ path ("cut.wav"), path ("cut-out.wav") });
    ASSERT_EQ (cut.exitCode, 0) << cut.err;
    EXPECT_TRUE (cut.err.contains ("warning: the input file is cut short: its header promises 48000 samples, it holds 24000; only those are used"))
        << cut.err;
    ASSERT_EQ (run ({ whole.getFullPathName(), path ("whole-out.wav") }).exitCode, 0);

    // What there is renders exactly as the same samples of the whole file do.
    const auto fromCut = readWav (file ("cut-out.wav")), fromWhole = readWav (file ("whole-out.wav"));
    // The cut render is exactly 24000 frames long, and every sample equals the same sample of the
    // whole file's render.
    ASSERT_EQ (fromCut.getNumSamples(), 24000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 24000; ++i)
            ASSERT_EQ (fromCut.getSample (c, i), fromWhole.getSample (c, i)) << c << ", " << i;
}

// There are two ways to hold no samples: a file written with zero length, and a file whose header
// still promises 48000 frames after all its sample bytes were cut away. Each gives its own
// message.
TEST_F (RenderTool, EmptyInputIsRefused)
{
    const auto empty = writeWav ("empty.wav", 2, 48000.0, 0.1f, 0.0);
    const auto promising = writeWav ("promising.wav", 2, 48000.0, 0.1f, 1.0);
    // Cutting 48000 × 6 bytes leaves only the header.
    std::filesystem::resize_file (promising.getFullPathName().toStdString(), static_cast<std::uintmax_t> (promising.getSize() - 48000 * 6));

    struct Case
    {
        juce::File input;
        const char* expected;
    };
    for (const auto& c : { Case { empty, "the input file holds no samples, so there is nothing to render" },
                           Case { promising, "the input file holds no samples (its header promises 48000)" } })
    {
        const auto result = run ({ c.input.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (result.exitCode, 1) << c.input.getFileName();
        EXPECT_TRUE (result.err.contains (c.expected)) << result.err;
        EXPECT_FALSE (file ("out.wav").exists());
    }
}

// A warning adds exactly one line before the final "wrote" line. A run that is consistent prints
// the "wrote" line alone.
TEST_F (RenderTool, WarnsWhenTheKeyDoesNotFitTheSettings)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.2).getFullPathName();
    const auto fullKey = writeWav ("key.wav", 1, 48000.0, 0.3f, 0.2).getFullPathName();
    const auto shortKey = writeWav ("short.wav", 2, 48000.0, 0.3f, 0.1).getFullPathName();
    // Saves a state with the key on, so a later case can switch the key on through --state and not
    // through --set.
    ASSERT_EQ (run ({ "--set", "gateKey=On", "--save-state", path ("key-on.state"), input, path ("x.wav") }).exitCode, 0);

    const auto noKey = "\"Gate Ext Key\" (gateKey) is on but no --sidechain was given: the dynamics listen to a silent key";
    const auto unusedKey = "--sidechain was given but \"Gate Ext Key\" (gateKey) is off: the key is not used";
    // 0.1 s and 0.2 s at 48 kHz give 4800 and 9600 samples.
    const auto shortWarning = "the side-chain (4800 samples) is shorter than the input (9600 samples): the key is silent after its end";
    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* warning; // none: no warning at all
    };
    const Case cases[] = {
        { "key on, no side-chain", { "--set", "gateKey=1" }, noKey },
        { "key on from a state, no side-chain", { "--state", path ("key-on.state") }, noKey },
        { "side-chain, key off", { "--sidechain", fullKey }, unusedKey },
        { "short side-chain", { "--set", "gateKey=1", "--sidechain", shortKey }, shortWarning },
        { "key on with a whole side-chain", { "--set", "gateKey=1", "--sidechain", fullKey }, nullptr },
        { "neither", {}, nullptr },
    };
    for (const auto& c : cases)
    {
        juce::StringArray args { "--force" };
        args.addArray (c.args);
        args.addArray ({ input, path ("out.wav") });
        const auto result = run (args);
        ASSERT_EQ (result.exitCode, 0) << c.name << ": " << result.err;
        const auto lines = result.errLines();
        // One line for a clean run, two with a warning, so no case here may raise two warnings.
        ASSERT_EQ (lines.size(), c.warning != nullptr ? 2 : 1) << c.name << ": " << result.err;
        if (c.warning != nullptr)
        {
            EXPECT_EQ (lines[0], juce::String ("argent-render: warning: ") + c.warning) << c.name;
        }
        EXPECT_TRUE (lines[lines.size() - 1].startsWith ("argent-render: wrote ")) << c.name;
    }
}
