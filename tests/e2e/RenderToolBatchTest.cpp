// Several files into one folder: each under its own name, a few at a time,
// each exactly what rendering it alone gives; a file that fails is reported
// and leaves the others alone.
#include "RenderToolFixture.h"

// The same chain is used in the batch and in each render done alone below, so the byte comparison
// sets like against like. It turns the compressor and the external key on, which makes every input
// need the 48 kHz mono key. Two inputs fit it and render; other-rate.wav does not fit the key's
// rate and damaged.wav cannot be read, which gives the expected "2 of 4" and "2 failed".
TEST_F (RenderTool, ABatchRendersEachFileAsAloneAndReportsTheOnesThatFail)
{
    const juce::StringArray chain { "--set", "compOn=1", "--set", "compThr=-5", "--set", "gateKey=1" };
    writeWav ("key.wav", 1, 48000.0, 0.5f, 0.2);
    const juce::StringArray inputs { writeWav ("mono.wav", 1, 48000.0, 0.3f, 0.3).getFullPathName(),
                                     writeWav ("stereo.wav", 2, 48000.0, 0.3f, 0.4).getFullPathName(),
                                     writeWav ("other-rate.wav", 2, 44100.0, 0.3f, 0.3).getFullPathName(), // not the key's rate
                                     path ("damaged.wav") };
    // The list above holds only damaged.wav's path, so the file is written here, after the list is
    // built and before the run. It starts like a WAV but holds nothing a reader can use.
    ASSERT_TRUE (file ("damaged.wav").replaceWithText ("RIFF and nothing a WAV reader could use"));

    juce::StringArray batch (chain);
    batch.addArray ({ "--sidechain", path ("key.wav"), "--jobs", "2", "--out-dir", path ("stems") });
    batch.addArray (inputs);
    const auto result = run (batch);

    // Status 1 marks a batch in which some files failed. The summary line counts the rendered
    // files against all inputs and repeats the job count that was given.
    EXPECT_EQ (result.exitCode, 1) << result.err;
    EXPECT_TRUE (result.err.contains ("argent-render: rendered 2 of 4 files into " + path ("stems") + " (2 jobs at a time); 2 failed")) << result.err;
    EXPECT_TRUE (result.err.contains ("argent-render: other-rate.wav: the side-chain file's sample rate")) << result.err;
    EXPECT_TRUE (result.err.contains ("argent-render: damaged.wav: ")) << result.err;
    // Every stderr line, summary and per-file errors alike, must carry the tool's prefix.
    for (const auto& line : result.errLines())
        EXPECT_TRUE (line.startsWith ("argent-render: ")) << line;
    EXPECT_FALSE (file ("stems/other-rate.wav").exists());
    EXPECT_FALSE (file ("stems/damaged.wav").exists());

    // Each good file is rendered again on its own into a separate name, then compared byte for
    // byte. Any difference from running two jobs at a time would show up here.
    for (const char* name : { "mono.wav", "stereo.wav" })
    {
        juce::StringArray alone (chain);
        alone.addArray ({ "--sidechain", path ("key.wav"), path (name), path (juce::String ("alone-") + name) });
        ASSERT_EQ (run (alone).exitCode, 0) << name;
        juce::MemoryBlock batchBytes, aloneBytes;
        ASSERT_TRUE (file (juce::String ("stems/") + name).loadFileAsData (batchBytes)) << name;
        ASSERT_TRUE (file (juce::String ("alone-") + name).loadFileAsData (aloneBytes)) << name;
        EXPECT_TRUE (batchBytes == aloneBytes) << name << ": the batch's file differs from the file rendered alone";
    }
}

// Each case is refused before anything is rendered: status 2 and a message that begins with the
// prefix.
TEST_F (RenderTool, BatchCommandLinesThatCannotWork)
{
    const auto input = writeWav ("in.wav", 1, 48000.0, 0.1f, 0.1).getFullPathName();
    ASSERT_TRUE (file ("sub").createDirectory());
    const auto sameName = writeWav ("sub/in.wav", 1, 48000.0, 0.1f, 0.1).getFullPathName();
    // Two inputs with the same file name in different folders would land on one output file,
    // because the batch keeps each file's own name.
    const struct { juce::StringArray args; const char* message; } cases[] = {
        { { "--out-dir", path ("out") }, "--out-dir needs at least one input file" },
        { { "--out-dir", path ("out"), input, sameName }, "two inputs are named in.wav" },
        { { "--out-dir", path ("out"), "--save-state", path ("s.state"), input }, "--save-state saves one render's state" },
        { { "--jobs", "2", input, path ("out.wav") }, "--jobs goes with --out-dir" },
        { { "--out-dir", path ("out"), "--jobs", "0", input }, "--jobs takes a whole number from 1 to 64, not '0'" },
        { { "--out-dir", path ("out"), "--jobs", "many", input }, "--jobs takes a whole number" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        EXPECT_EQ (result.exitCode, 2) << c.message;
        EXPECT_TRUE (result.err.startsWith (juce::String ("argent-render: ") + c.message)) << result.err;
    }
    // No refused command line creates the output folder.
    EXPECT_FALSE (file ("out").exists());

    // A folder that cannot be made: one line, status 1.
    ASSERT_TRUE (file ("taken").replaceWithText ("a file"));
    // "taken" is a regular file, so the folder cannot be created there. That is a failure at run
    // time (status 1), unlike the usage errors above (status 2).
    const auto result = run ({ "--out-dir", path ("taken"), input });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_EQ (result.errLines().size(), 1) << result.err;
    EXPECT_TRUE (result.err.startsWith ("argent-render: cannot create the output folder: ")) << result.err;
}
