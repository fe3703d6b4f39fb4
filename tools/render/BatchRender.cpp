/*
 * Renders many input files in parallel by starting this same executable once per file, with the
 * per-file arguments plus the input and an output path in the output folder. A fixed pool of
 * worker threads takes file indices from a shared atomic counter. Each worker waits for its child,
 * then, under one mutex, counts the result, stores it at the file's index and wakes the main
 * thread. The main thread redraws a progress line while it waits, joins the workers, then prints
 * the collected lines in input order and a summary.
 */
#include "BatchRender.h"

#include "RenderJob.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int exitFailure = 1;
constexpr auto redrawInterval = std::chrono::milliseconds (250);

struct FileResult
{
    bool succeeded = false;
    juce::StringArray lines; // what the render wrote, without the tool's prefix
};

// Runs the tool on one input and its output, and collects what it writes to
// stdout and stderr. The pipe is closed on exec, so that a render started
// from another thread at the same time does not hold it open.
FileResult renderOne (const RenderOptions& options, const juce::File& input)
{
    // posix_spawn does no PATH lookup, so argv[0] is the full path of the running executable.
    std::vector<std::string> strings { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString() };
    for (const auto& argument : options.perFileArguments)
        strings.push_back (argument.toStdString());
    strings.push_back (input.getFullPathName().toStdString());
    strings.push_back (options.outputFolder.getChildFile (input.getFileName()).getFullPathName().toStdString());
    // argv points into the buffers of strings, so strings must stay alive and unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    FileResult result;
    int pipeEnds[2];
    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        result.lines.add ("cannot start a render: no pipe");
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The duplicates made onto stdout and stderr do not carry close-on-exec, so the child keeps
    // them while the original pipe ends close.
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawnError = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent must close its write end: otherwise the read loop would never see end of file
    // after the child exits.
    close (pipeEnds[1]);

    std::string output;
    char buffer[4096];
    // Reading to end of file before waitpid keeps the child from blocking on a full pipe. An
    // interrupted read is retried, and any other error stops reading.
    for (ssize_t got; (got = read (pipeEnds[0], buffer, sizeof (buffer))) != 0;)
        if (got > 0)
            output.append (buffer, static_cast<size_t> (got));
        else if (errno != EINTR)
            break;
    close (pipeEnds[0]);

    int status = 0;
    // When the spawn failed, the short-circuit skips waitpid, because pid is meaningless then.
    if (spawnError != 0 || waitpid (pid, &status, 0) != pid)
    {
        result.lines.add ("cannot start a render: " + juce::String (strerror (spawnError)));
        return result;
    }
    const juce::String prefix = juce::String (toolName) + ": ";
    // trimEnd drops the final newline, so the output yields no empty last line.
    for (auto line : juce::StringArray::fromLines (juce::String::fromUTF8 (output.data(), static_cast<int> (output.size())).trimEnd()))
        result.lines.add (line.startsWith (prefix) ? line.substring (prefix.length()) : line);
    // A child that ends on a signal counts as failed and gets one extra line naming the signal.
    result.succeeded = WIFEXITED (status) && WEXITSTATUS (status) == 0;
    if (WIFSIGNALED (status))
        result.lines.add ("the render stopped on signal " + juce::String (WTERMSIG (status)));
    return result;
}

// The progress line on a terminal: files done, running and failed.
void drawProgress (int done, int failed, int running, int total)
{
    std::cerr << "\rrendering: " << done << " of " << total << " files done, " << running << " running"
              << (failed > 0 ? ", " + juce::String (failed) + " failed" : juce::String()) << "   " << std::flush;
}
} // namespace

int renderBatch (const RenderOptions& options)
{
    if (const auto created = options.outputFolder.createDirectory(); created.failed() || ! options.outputFolder.isDirectory())
    {
        std::cerr << toolName << ": cannot create the output folder: " << options.outputFolder.getFullPathName() << std::endl;
        return exitFailure;
    }
    const int total = options.inputFiles.size();
    // With jobs at 0 on 8 CPUs and 3 files, there are 3 workers; there are never more workers than
    // files, and none when there are no files.
    const int jobs = std::min (options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus(), total);

    std::vector<FileResult> results (static_cast<size_t> (total));
    std::atomic<int> next { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0, failed = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back ([&] {
            // The atomic increment hands each index to exactly one worker; a worker ends once the
            // counter passes total.
            for (int i; (i = next++) < total;)
            {
                // The render runs outside the lock, so renders overlap, and only the bookkeeping
                // is serialised.
                auto result = renderOne (options, options.inputFiles[i]);
                const std::scoped_lock lock (mutex);
                failed += result.succeeded ? 0 : 1;
                ++done;
                results[static_cast<size_t> (i)] = std::move (result);
                changed.notify_one();
            }
        });

    const bool toTerminal = isatty (STDERR_FILENO) != 0;
    {
        std::unique_lock lock (mutex);
        while (done < total)
        {
            if (toTerminal)
                drawProgress (done, failed, std::min (jobs, total - done), total);
            // Wakes on each finished file or every 250 ms at the latest, so the line is redrawn at
            // least that often.
            changed.wait_for (lock, redrawInterval);
        }
    }
    for (auto& worker : workers)
        worker.join();
    if (toTerminal)
    {
        drawProgress (done, failed, 0, total);
        std::cerr << "\n";
    }

    for (int i = 0; i < total; ++i)
        for (const auto& line : results[static_cast<size_t> (i)].lines)
            if (! results[static_cast<size_t> (i)].succeeded || line.startsWith ("warning: "))
                std::cerr << toolName << ": " << options.inputFiles[i].getFileName() << ": " << line << "\n";
    std::cerr << toolName << ": rendered " << total - failed << " of " << total << " files into "
              << options.outputFolder.getFullPathName() << " (" << jobs << (jobs == 1 ? " job" : " jobs") << " at a time)"
              << (failed > 0 ? "; " + juce::String (failed) + " failed" : juce::String()) << std::endl;
    return failed > 0 ? exitFailure : 0;
}
