// The circuit-tables tool as a user runs it: a folder argument writes three
// complete tables; anything else prints the usage line and exits with 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// exitCode is -1 when the pipe cannot open, the tool does not exit normally, or no tool path was
// built in.
struct RunResult
{
    int exitCode;
    std::string output;
};

RunResult runTool (const std::string& arguments)
{
#ifdef LX_CIRCUIT_TABLES_PATH
    // Quotes the tool path for the shell and merges stderr into the captured output, so that the
    // usage line is caught wherever it is printed.
    const std::string command = std::string ("'") + LX_CIRCUIT_TABLES_PATH + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen (command.c_str(), "r");
    if (pipe == nullptr)
        return { -1, "" };
    std::string output;
    char buffer[256];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
        output += buffer;
    const int status = ::pclose (pipe);
    return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, output };
#else
    // Fails the test instead of letting it pass without running anything.
    ADD_FAILURE() << "the build did not pass the circuit-tables path (LX_CIRCUIT_TABLES_PATH)";
    return { -1, arguments };
#endif
}

// A file that cannot be opened counts as 0 lines, so a missing table fails the 8193 check.
long lineCount (const fs::path& file)
{
    std::ifstream in (file);
    long lines = 0;
    for (std::string line; std::getline (in, line);)
        ++lines;
    return lines;
}

TEST (CircuitTablesTool, WritesTheThreeTablesIntoANewFolder)
{
    const fs::path folder = fs::temp_directory_path() / ("lx-circuit-tables-" + std::to_string (::getpid())) / "nested";
    std::string quotedFolder (1, '\'');
    quotedFolder.append (folder.string()).push_back ('\'');
    const RunResult run = runTool (quotedFolder);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    for (const char* name : { "opamp-16v.dat", "opamp-19v.dat", "vca.dat" })
        EXPECT_EQ (lineCount (folder / name), 8193) << name << ": a header line and 8192 points";
    std::ifstream vca (folder / "vca.dat");
    std::string header, first;
    std::getline (vca, header);
    std::getline (vca, first);
    // 12 spaces separate 13 fields: the input plus two columns for each of six gain-reduction
    // points.
    EXPECT_EQ (std::count (first.begin(), first.end(), ' '), 12) << "input and two columns per gain-reduction point";
    fs::remove_all (folder.parent_path());
}

TEST (CircuitTablesTool, BadArgumentsPrintUsageAndExitWithTwo)
{
    // An empty argument list, two arguments and --help must all be rejected the same way.
    for (const char* arguments : { "", "one two", "--help" })
    {
        const RunResult run = runTool (arguments);
        EXPECT_EQ (run.exitCode, 2) << "arguments: '" << arguments << "'";
        EXPECT_EQ (run.output, "usage: circuit-tables OUTPUT_FOLDER\n") << "arguments: '" << arguments << "'";
    }
}
} // namespace
