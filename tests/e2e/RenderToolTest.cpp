// The render tool's command line, its listing and its rendering.
#include "RenderToolFixture.h"

// Exit code 0 is required before the listing is parsed; a failed run prints its stderr instead.
TEST_F (RenderTool, ListsUnitsChoicesAndTheMetersApart)
{
    const auto result = run ({ "--list" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto lines = juce::StringArray::fromLines (result.out.trim());
    ASSERT_EQ (lines.size(), 51) << result.out; // identity, two headings, 46 settable, 2 meters
    EXPECT_EQ (lines[0], "KIV Audio Argent Channel 1.2.1 by KIV Audio");

    // Matches on the trimmed line starting with the ID plus a space, so "gateRel" cannot match a
    // longer ID that shares its prefix. If no line matches it returns an empty string, and the
    // contains() check for that case then fails.
    const auto line = [&] (const juce::String& id) {
        for (const auto& l : lines)
            if (l.trimStart().startsWith (id + " "))
                return l;
        return juce::String();
    };
    struct Case
    {
        const char* id;
        const char* expected;
    };
    // Each expected text is a fragment, checked with contains(), so the column padding before it
    // does not have to match exactly.
    const Case cases[] = {
        { "inGain", "\"Mic Gain\"             dB     20.00 .. 70.00, default 20.00" },
        { "hpfHz", "Hz     31.50 .. 315.00, default 31.50" },
        { "gateRel", "ms     30.00 .. 3000.00, default 300.00" },
        { "compRatio", "ratio  1.00 .. 20.00, default 4.00" },
        { "compThr", "0 dB = -20 dBFS of the detector signal (-40 dBFS with compThrPull)" },
        { "gateThr", "0 dB = -20 dBFS of the detector signal (-50 dBFS with gateThrPull)" },
        { "gateMode", "choice Off/Expander/Gate, default Off" },
        { "linkMode", "choice Dual/Stereo, default Dual" },
        { "compAuto", "switch Off/On, default On" },
        { "inLine", "switch Off/On, default Off; On selects the microphone input, Off the line input" },
        { "grComp", "gain reduction, 0.0 dB .. -99.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (line (c.id).contains (c.expected)) << c.id << ": " << line (c.id);

    // Every line of a settable parameter names a unit or its choices; the
    // meters come last, under their own heading.
    const int metersHeading = lines.indexOf ("Output-only meters (the plug-in sets them; --set refuses them):");
    // Index 48 follows from the layout: the identity line is at 0, a heading at 1, the 46 settable
    // parameters at 2 to 47, then this meters heading.
    ASSERT_EQ (metersHeading, 48) << result.out;
    for (int i = 2; i < metersHeading; ++i)
    {
        // Columns 38 up to 45 of each settable line hold the kind word (unit, "switch" or
        // "choice"), so this check also pins the listing's column alignment.
        const auto kind = lines[i].substring (38, 45).trim();
        EXPECT_TRUE (juce::StringArray ({ "dB", "Hz", "ms", "ratio", "Q", "switch", "choice" }).contains (kind)) << lines[i];
    }
    // The meters must appear in this order, grComp before grGate.
    EXPECT_TRUE (lines[49].trimStart().startsWith ("grComp ")) << lines[49];
    EXPECT_TRUE (lines[50].trimStart().startsWith ("grGate ")) << lines[50];
}

TEST_F (RenderTool, HelpVersionAndBadCommandLines)
{
    const auto help = run ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.out.startsWith ("usage: argent-render [OPTION]... INPUT.wav OUTPUT.wav")) << help.out;
    // Each option must appear with two leading spaces, which is its indented entry in the usage
    // text and not a mention elsewhere.
    for (const auto* option : { "--set ID=VALUE", "--state FILE", "--save-state FILE", "--sidechain KEY.wav", "--block N", "--force",
                                "--plugin BUNDLE.vst3", "--list", "--help", "--version" })
        EXPECT_TRUE (help.out.contains (juce::String ("  ") + option)) << option;
    EXPECT_TRUE (help.err.isEmpty()) << help.err;
    // "-h" must print exactly the same text as "--help".
    EXPECT_EQ (run ({ "-h" }).out, help.out);

    const auto version = run ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_EQ (version.out, "argent-render 1.2.1\n");

    // A real input file exists, so the cases below that name it fail on the command line itself,
    // not on a missing file.
    const auto in = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1).getFullPathName();
    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* problem;
    };
    // Every case expects exit code 2, the usage-error code; the file and parameter errors in the
    // bad-input test use 1.
    const Case cases[] = {
        { "nothing", {}, "expected an input and an output file" },
        { "no output file", { in }, "expected an input and an output file, not 1" },
        { "three files", { in, path ("a.wav"), path ("b.wav") }, "not 3 file name(s)" },
        { "unknown option", { "--loud", in, path ("out.wav") }, "unknown option '--loud'" },
        { "missing value", { in, path ("out.wav"), "--set" }, "--set needs a value (ID=VALUE)" },
        { "bad --set", { "--set", "fader", in, path ("out.wav") }, "--set takes ID=VALUE, not 'fader'" },
        { "bad block size", { "--block", "0", in, path ("out.wav") }, "--block takes a whole number from 1 to 8192" },
        { "huge block size", { "--block", "99999999999", in, path ("out.wav") }, "--block takes" },
        { "files with --list", { "--list", in }, "--list takes no input or output file" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        EXPECT_EQ (result.exitCode, 2) << c.name;
        const auto lines = result.errLines();
        ASSERT_EQ (lines.size(), 2) << c.name << ": " << result.err;
        // Rebuilding the line from the text after its first ": " checks that it starts with
        // "argent-render: " and carries a message after it.
        EXPECT_EQ (lines[0], juce::String ("argent-render: ") + lines[0].fromFirstOccurrenceOf (": ", false, false)) << c.name;
        EXPECT_TRUE (lines[0].contains (c.problem)) << c.name << ": " << lines[0];
        EXPECT_EQ (lines[1], "Try 'argent-render --help' for more information.") << c.name;
        EXPECT_TRUE (result.out.isEmpty()) << c.name;
        // A usage error must not create the output file.
        EXPECT_FALSE (file ("out.wav").exists()) << c.name;
    }
}

TEST_F (RenderTool, RendersStereoAndMonoWithAndWithoutSidechain)
{
    struct Case
    {
        const char* name;
        int channels;
        double rate;
        bool sidechain;
    };
    const Case cases[] = {
        { "stereo 48 kHz", 2, 48000.0, false },
        { "stereo 44.1 kHz with side-chain", 2, 44100.0, true },
        { "mono 96 kHz", 1, 96000.0, false },
        { "mono 48 kHz with side-chain", 1, 48000.0, true },
    };
    for (const auto& c : cases)
    {
        const auto input = writeWav ("in.wav", c.channels, c.rate, 0.1f);
        // gateRel=30 makes the gate release quickly, so by the second half of the file it has
        // settled.
        juce::StringArray args { "--force", "--set", "gateMode=Gate", "--set", "gateKey=1", "--set", "gateRel=30" };
        // Without --sidechain the key is silent and the gate stays closed; a key of 0.5 keeps it
        // open.
        if (c.sidechain)
            args.addArray ({ "--sidechain", writeWav ("key.wav", 1, c.rate, 0.5f).getFullPathName() });
        args.addArray ({ input.getFullPathName(), path ("out.wav") });
        const auto result = run (args);
        ASSERT_EQ (result.exitCode, 0) << c.name << ": " << result.err;

        double rate = 0.0;
        int bits = 0;
        const auto out = readWav (file ("out.wav"), &rate, &bits);
        EXPECT_EQ (rate, c.rate) << c.name;
        EXPECT_EQ (bits, 32) << c.name;
        ASSERT_EQ (out.getNumChannels(), c.channels) << c.name;
        // The output must be exactly one second long, for example 44100 samples at 44.1 kHz.
        EXPECT_EQ (out.getNumSamples(), static_cast<int> (c.rate)) << c.name;
        // The gate listens to the key: a loud key opens it, silence closes it by 40 dB.
        const float tailRms = out.getRMSLevel (0, out.getNumSamples() / 2, out.getNumSamples() / 2);
        // The expected level takes the input's RMS as amplitude/√2; a closed gate cuts 40 dB, i.e.
        // 0.1 × 0.01 = 0.001.
        const float expectedRms = c.sidechain ? 0.1f / std::sqrt (2.0f) : 0.001f / std::sqrt (2.0f);
        // The level must land within ±1.5 dB of the expected value.
        EXPECT_NEAR (20.0f * std::log10 (tailRms / expectedRms), 0.0f, 1.5f) << c.name;
    }
}

// Block sizes that split the file differently give the same audio: the
// render streams the file block by block without losing or repeating a sample.
TEST_F (RenderTool, BlockSizeDoesNotChangeTheAudio)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.3f, 0.5).getFullPathName();
    const auto key = writeWav ("key.wav", 2, 48000.0, 0.2f, 0.3).getFullPathName();
    juce::AudioBuffer<float> reference;
    // The file is 24000 samples. 512 and 333 leave a short last block (24000 − 72 × 333 = 24), 1
    // processes sample by sample, and 8192 is larger than most of the file.
    for (const auto* block : { "512", "1", "333", "8192" })
    {
        const auto result = run ({ "--force", "--block", block, "--set", "gateMode=Expander", "--set", "gateKey=1", "--sidechain", key, input,
                                   path ("out.wav") });
        ASSERT_EQ (result.exitCode, 0) << block << ": " << result.err;
        const auto out = readWav (file ("out.wav"));
        ASSERT_EQ (out.getNumSamples(), 24000) << block;
        // The first render becomes the reference that every later block size is compared with.
        if (reference.getNumSamples() == 0)
        {
            reference.makeCopyOf (out);
            continue;
        }
        float maxDifference = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                maxDifference = std::max (maxDifference, std::abs (out.getSample (c, i) - reference.getSample (c, i)));
        // Exact equality is required, not closeness: any lost, repeated or differently split
        // sample shows up here.
        EXPECT_EQ (maxDifference, 0.0f) << "block " << block;
    }
}

// A render starts at its settings: with "Fader" at -40 dB the very first
// samples are 40 dB below those of a render at 0 dB.
TEST_F (RenderTool, FirstSamplesAreAtTheFaderGain)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.5f, 0.1).getFullPathName();
    // Both renders use the same input, so the ratio of their RMS isolates the fader gain.
    ASSERT_EQ (run ({ "--set", "fader=0", input, path ("unity.wav") }).exitCode, 0);
    ASSERT_EQ (run ({ "--set", "fader=-40", input, path ("down.wav") }).exitCode, 0);
    const auto unity = readWav (file ("unity.wav")), down = readWav (file ("down.wav"));
    for (int c = 0; c < 2; ++c)
    {
        // Only the first 64 samples are measured, so a gain that ramped from the default would
        // miss −40 dB.
        const double gainDb = 20.0 * std::log10 (down.getRMSLevel (c, 0, 64) / unity.getRMSLevel (c, 0, 64));
        EXPECT_NEAR (gainDb, -40.0, 0.1) << "channel " << c;
    }
}

TEST_F (RenderTool, StateFilesRoundTrip)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.2);
    // The first run saves a state holding non-default settings.
    const auto first = run ({ "--set", "fader=-10", "--set", "linkMode=Stereo", "--save-state", path ("a.state"), input.getFullPathName(), path ("a.wav") });
    ASSERT_EQ (first.exitCode, 0) << first.err;
    // The second run loads that state and saves it again; identical bytes show that loading and
    // saving round-trip.
    const auto second = run ({ "--state", path ("a.state"), "--save-state", path ("b.state"), input.getFullPathName(), path ("b.wav") });
    ASSERT_EQ (second.exitCode, 0) << second.err;
    // The third run uses the defaults, as a control showing that the settings do change the audio.
    const auto third = run ({ input.getFullPathName(), path ("c.wav") });
    ASSERT_EQ (third.exitCode, 0) << third.err;

    juce::MemoryBlock a, b;
    ASSERT_TRUE (file ("a.state").loadFileAsData (a));
    ASSERT_TRUE (file ("b.state").loadFileAsData (b));
    // The state file must be more than 100 bytes, so an empty or trivial state file cannot pass
    // the equality check.
    EXPECT_GT (a.getSize(), 100u);
    EXPECT_EQ (a, b);
    EXPECT_TRUE (file ("a.wav").hasIdenticalContentTo (file ("b.wav"))) << "the restored state renders the same";
    EXPECT_FALSE (file ("a.wav").hasIdenticalContentTo (file ("c.wav"))) << "the defaults render differently";
}

TEST_F (RenderTool, BadInputGetsOneLineAndNonZeroExit)
{
    const auto stereo = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1).getFullPathName();
    const auto threeChannels = writeWav ("three.wav", 3, 48000.0, 0.1f, 0.1).getFullPathName();
    const auto notWav = file ("text.wav");
    // A text file with a .wav name must be refused as unreadable, not crash the reader.
    notWav.replaceWithText ("not audio");
    const auto existing = file ("existing.wav");
    // An existing output must survive a run without --force; this is checked after the loop.
    existing.replaceWithText ("keep me");
    const auto out = path ("out.wav");

    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* expected;
    };
    // Every case expects exit code 1, the error code for files and values; usage errors use 2.
    const Case cases[] = {
        { "missing input", { path ("nope.wav"), out }, "input file not found" },
        { "input is a folder", { folder.getFullPathName(), out }, "input is not a regular file" },
        { "unreadable input", { notWav.getFullPathName(), out }, "not a readable WAV file" },
        { "unknown parameter", { "--set", "compThreshold=3", stereo, out }, "valid IDs: inGain, lineGain" },
        { "value above the range", { "--set", "compThr=25", stereo, out }, "outside the range -10 .. 20" },
        { "not a number", { "--set", "fader=loud", stereo, out }, "is not a number" },
        { "unknown choice", { "--set", "linkMode=Wide", stereo, out }, "is not one of Dual/Stereo" },
        { "meter parameter", { "--set", "grComp=0.5", stereo, out }, "output-only" },
        { "three channels", { threeChannels, out }, "channel-count mismatch" },
        { "side-chain at another rate", { "--sidechain", writeWav ("k.wav", 1, 44100.0, 0.1f, 0.1).getFullPathName(), stereo, out }, "sample rate" },
        { "existing output", { stereo, existing.getFullPathName() }, "use --force" },
        { "output is a folder", { "--force", stereo, folder.getFullPathName() }, "output is a folder" },
        { "output in a missing folder", { stereo, path ("none/out.wav") }, "the folder for the output does not exist" },
        { "missing state file", { "--state", path ("none.state"), stereo, out }, "state file not found" },
        { "missing plug-in", { "--plugin", path ("none.vst3"), stereo, out }, "plug-in bundle not found" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        EXPECT_EQ (result.exitCode, 1) << c.name << ": " << result.err;
        // Each failure must print exactly one line.
        ASSERT_EQ (result.errLines().size(), 1) << c.name << ": " << result.err;
        EXPECT_TRUE (result.err.startsWith ("argent-render: ")) << c.name << ": " << result.err;
        EXPECT_TRUE (result.err.contains (c.expected)) << c.name << ": " << result.err;
        // A failed run must not leave a partial output file.
        EXPECT_FALSE (file ("out.wav").exists()) << c.name << " left an output file";
    }
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    // No temporary files are left behind next to the output either.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 5);
}

// Off a terminal (a log, a pipe) the render writes one line when it is done;
// on a terminal it draws a bar a few times a second at most.
TEST_F (RenderTool, ProgressIsOneLineOffATerminalAndABarOnOne)
{
    // Ten seconds at 48 kHz gives the 480000 samples in the expected message, and enough run time
    // for several bar draws.
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 10.0).getFullPathName();
    const auto quiet = run ({ input, path ("out.wav") });
    ASSERT_EQ (quiet.exitCode, 0) << quiet.err;
    // Off a terminal, the whole of stderr must be this single completion line.
    EXPECT_EQ (quiet.err, "argent-render: wrote " + path ("out.wav") + " (480000 samples, 2 channels, 48000 Hz)\n");
    EXPECT_TRUE (quiet.out.isEmpty()) << quiet.out;

    // `script` runs the tool on a pseudo-terminal and keeps what it printed.
    const auto command = juce::String (LX_RENDER_TOOL).quoted ('\'') + " --force " + input.quoted ('\'') + " " + path ("out.wav").quoted ('\'');
    // The elapsed time sets the upper bound on how many times the bar may be drawn.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // script -q -e -c runs the command on a pseudo-terminal, records its output in "typescript"
    // and, with -e, returns the command's exit code.
    const auto onTerminal = run ({ "-q", "-e", "-c", command, path ("typescript") }, "/usr/bin/script");
    const double elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // The test is skipped only when script failed and no typescript was written, meaning no
    // pseudo-terminal was available.
    if (onTerminal.exitCode != 0 && ! file ("typescript").exists())
        GTEST_SKIP() << "no pseudo-terminal here: " << onTerminal.err;
    ASSERT_EQ (onTerminal.exitCode, 0) << onTerminal.err;
    const auto typescript = file ("typescript").loadFileAsString();
    // Removing every "\rrendering [" shortens the text by 12 characters per draw, since that
    // marker is 12 characters long.
    const int draws = typescript.length() - typescript.replace ("\rrendering [", "").length();
    EXPECT_GE (draws / 12, 2) << typescript; // the first and the finished bar
    // At most four draws per second, plus the first and the final bar; for example, 1.5 s allows 2
    // + 6 = 8 draws.
    EXPECT_LE (draws / 12, 2 + static_cast<int> (elapsedSeconds * 4.0)) << typescript;
    // The last bar drawn must show completion.
    EXPECT_TRUE (typescript.contains ("] 100%")) << typescript;
}
