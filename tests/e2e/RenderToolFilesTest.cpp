// Where the render tool writes: only regular files, through symbolic links,
// never over a file it reads, and the output and a saved state together or
// not at all. Special files are made inside the test's own folder.
#include "RenderToolFixture.h"

#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Binds a Unix-domain socket at `where` so that a socket file appears on disk. Returns false if no
// socket could be made, if the path does not fit in sun_path with room for its terminating zero,
// or if bind fails.
bool makeSocket (const juce::String& where)
{
    const int fd = socket (AF_UNIX, SOCK_STREAM, 0);
    // Zero-initialised, so the copied path is zero-terminated whenever it is shorter than
    // sun_path, which the size check requires.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto text = where.toStdString();
    if (fd < 0 || text.size() >= sizeof (address.sun_path))
        return false;
    text.copy (address.sun_path, text.size());
    const bool bound = bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    close (fd); // the socket's file stays
    return bound;
}

// The target is stored as given, so a relative target such as "fifo" resolves against the link's
// folder, not the process's working directory.
void makeLink (const char* target, const juce::String& where) { fs::create_symlink (target, where.toStdString()); }
} // namespace

// --force lets the tool replace an existing output, so each case checks that --force still refuses
// anything that is not a regular file. That includes a link whose target is a FIFO.
TEST_F (RenderTool, NeverReplacesAnOutputThatIsNotARegularFile)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1).getFullPathName();
    ASSERT_EQ (mkfifo (path ("fifo").toRawUTF8(), 0600), 0);
    ASSERT_TRUE (makeSocket (path ("socket")));
    // A character device with the numbers of the null device, made here so
    // that the test never writes near a real device node (needs root).
    const bool haveDevice = mknod (path ("device").toRawUTF8(), S_IFCHR | 0600, makedev (1, 3)) == 0;

    for (const auto* name : { "fifo", "socket", "device", "link-to-fifo" })
    {
        // Without root, mknod fails and the device case is skipped; the note further down reports
        // it.
        if (juce::String (name) == "device" && ! haveDevice)
            continue;
        // The link is made just before its own case and points at the FIFO made above.
        if (juce::String (name) == "link-to-fifo")
            makeLink ("fifo", path (name));
        const auto result = run ({ "--force", input, path (name) });
        EXPECT_EQ (result.exitCode, 1) << name;
        EXPECT_TRUE (result.err.contains ("exists and is not a regular file")) << name << ": " << result.err;
    }
    // Each special file is still there and still what it was.
    EXPECT_TRUE (fs::is_fifo (path ("fifo").toStdString()));
    EXPECT_TRUE (fs::is_socket (path ("socket").toStdString()));
    // symlink_status looks at the link itself; plain status would follow it to the FIFO.
    EXPECT_TRUE (fs::is_symlink (fs::symlink_status (path ("link-to-fifo").toStdString())));
    if (haveDevice)
        EXPECT_TRUE (fs::is_character_file (path ("device").toStdString()));
    else
        std::cout << "[   NOTE   ] no device node without root: that case was left out\n";

    // A FIFO or a device is never read as input either: opening a FIFO would
    // wait for a writer for ever.
    const auto fromFifo = run ({ path ("fifo"), path ("out.wav") });
    // A FIFO given as input must be refused before it is opened, or the run would block waiting
    // for a writer and the test would hang.
    EXPECT_EQ (fromFifo.exitCode, 1);
    EXPECT_TRUE (fromFifo.err.contains ("input is not a regular file")) << fromFifo.err;
    EXPECT_FALSE (file ("out.wav").exists());
    // Checks that no file with "_temp" in its name is left in the test folder after the refused
    // runs.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0) << "a temporary file was left";
}

// The tool writes to a link's target and leaves the link in place. The cases cover a target that
// exists, one that does not exist yet and one reached through a second link; a loop of two links
// is refused.
TEST_F (RenderTool, WritesThroughSymbolicLinks)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1).getFullPathName();
    ASSERT_TRUE (file ("renders").createDirectory());
    file ("renders/old.wav").replaceWithText ("old");
    makeLink ("renders/old.wav", path ("to-old.wav"));
    makeLink ("renders/new.wav", path ("to-new.wav")); // its target does not exist yet
    makeLink ("to-old.wav", path ("to-link.wav"));      // a link to a link
    makeLink ("loop-b.wav", path ("loop-a.wav"));
    makeLink ("loop-a.wav", path ("loop-b.wav"));

    // Without --force, an existing file behind a link is refused. The message names the resolved
    // target, so the user sees which file would have been replaced.
    const auto existing = run ({ input, path ("to-old.wav") });
    EXPECT_EQ (existing.exitCode, 1);
    EXPECT_TRUE (existing.err.contains ("use --force")) << existing.err;
    EXPECT_TRUE (existing.err.contains ("a link to " + path ("renders/old.wav"))) << existing.err;
    EXPECT_EQ (file ("renders/old.wav").loadFileAsString(), "old");

    for (const auto* link : { "to-old.wav", "to-new.wav", "to-link.wav" })
    {
        const auto result = run ({ "--force", input, path (link) });
        ASSERT_EQ (result.exitCode, 0) << link << ": " << result.err;
        EXPECT_TRUE (fs::is_symlink (fs::symlink_status (path (link).toStdString()))) << link << " is still a link";
    }
    // 0.1 s at 48 kHz is 4800 samples. old.wav was replaced twice, through to-old.wav and through
    // to-link.wav, and new.wav was created through to-new.wav.
    EXPECT_EQ (readWav (file ("renders/old.wav")).getNumSamples(), 4800);
    EXPECT_EQ (readWav (file ("renders/new.wav")).getNumSamples(), 4800);
    // Only old.wav and new.wav remain in the renders folder.
    EXPECT_EQ (file ("renders").getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file was left";

    // loop-a.wav and loop-b.wav point at each other, so resolving either never reaches a file.
    const auto loop = run ({ "--force", input, path ("loop-a.wav") });
    EXPECT_EQ (loop.exitCode, 1);
    EXPECT_TRUE (loop.err.contains ("symbolic link that leads nowhere")) << loop.err;
}

// Each case names a file the tool reads, directly or through a link, as a place to write. The tool
// must refuse even with --force and leave the input, the key and out.wav untouched.
TEST_F (RenderTool, NeverWritesOverAFileItReads)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1);
    const auto key = writeWav ("key.wav", 1, 48000.0, 0.1f, 0.1);
    const auto inputBytes = input.loadFileAsString(), keyBytes = key.loadFileAsString();
    makeLink ("in.wav", path ("link-to-in.wav"));
    // A hard link is a second name for the same file, with nothing to resolve. This case passes
    // only if the tool finds the same file behind a different path.
    fs::create_hard_link (input.getFullPathName().toStdString(), path ("hard-link-to-in.wav").toStdString());
    makeLink ("key.wav", path ("link-to-key.wav"));
    const auto in = input.getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* expected;
    };
    const Case cases[] = {
        { "output is the input", { in, in }, "the output is the input file" },
        { "output links to the input", { in, path ("link-to-in.wav") }, "the output is the input file" },
        { "output is a hard link to the input", { in, path ("hard-link-to-in.wav") }, "the output is the input file" },
        { "output links to the side-chain", { "--sidechain", key.getFullPathName(), in, path ("link-to-key.wav") }, "the output is the side-chain file" },
        { "state is the input", { "--save-state", path ("link-to-in.wav"), in, path ("out.wav") }, "the saved state is the input file" },
        { "state is the output", { "--save-state", path ("out.wav"), in, path ("out.wav") }, "--save-state names the output file" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray args { "--force" };
        args.addArray (c.args);
        const auto result = run (args);
        EXPECT_EQ (result.exitCode, 1) << c.name;
        EXPECT_TRUE (result.err.contains (c.expected)) << c.name << ": " << result.err;
        // No case creates out.wav, not even the last one, whose output path is valid but is also
        // named as the state.
        EXPECT_FALSE (file ("out.wav").exists()) << c.name;
    }
    EXPECT_EQ (input.loadFileAsString(), inputBytes);
    EXPECT_EQ (key.loadFileAsString(), keyBytes);
}

// The state file follows the same rules as the output: it is never replaced without --force, and
// the two appear together or not at all.
TEST_F (RenderTool, SavedStateFollowsTheOutputsRules)
{
    const auto input = writeWav ("in.wav", 2, 48000.0, 0.1f, 0.1).getFullPathName();
    file ("kept.state").replaceWithText ("keep me");

    // An existing state file is replaced only with --force, and then nothing
    // is written at all.
    const auto refused = run ({ "--save-state", path ("kept.state"), input, path ("out.wav") });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_TRUE (refused.err.contains ("state file exists (use --force to replace it)")) << refused.err;
    EXPECT_EQ (file ("kept.state").loadFileAsString(), "keep me");
    EXPECT_FALSE (file ("out.wav").exists());

    // A state that cannot be written leaves no output, and an output that
    // cannot be written leaves no state.
    const auto noStateFolder = run ({ "--save-state", path ("none/new.state"), input, path ("out.wav") });
    EXPECT_EQ (noStateFolder.exitCode, 1);
    EXPECT_TRUE (noStateFolder.err.contains ("the folder for the state file does not exist")) << noStateFolder.err;
    EXPECT_FALSE (file ("out.wav").exists());
    const auto noOutputFolder = run ({ "--save-state", path ("new.state"), input, path ("none/out.wav") });
    EXPECT_EQ (noOutputFolder.exitCode, 1);
    EXPECT_FALSE (file ("new.state").exists());
    // A --set value the tool rejects fails the run, and neither the state nor the output appears.
    const auto badParameter = run ({ "--save-state", path ("new.state"), "--set", "fader=99", input, path ("out.wav") });
    EXPECT_EQ (badParameter.exitCode, 1);
    EXPECT_FALSE (file ("new.state").exists());
    EXPECT_FALSE (file ("out.wav").exists());

    const auto replaced = run ({ "--force", "--save-state", path ("kept.state"), input, path ("out.wav") });
    ASSERT_EQ (replaced.exitCode, 0) << replaced.err;
    EXPECT_NE (file ("kept.state").loadFileAsString(), "keep me");
    EXPECT_TRUE (file ("out.wav").existsAsFile());
    // Exactly three files remain: in.wav, kept.state and out.wav.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3) << "no temporary file was left";
}
