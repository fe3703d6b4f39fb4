/*
 * Checks and commits the files a render writes, using std::filesystem alongside JUCE's File.
 * resolveWritable follows symbolic links hop by hop to the final path. It then refuses folders,
 * non-regular files and, without force, existing files; a missing file is accepted when its folder
 * exists. moveIntoPlace renames finished temporary files onto their targets in the order given,
 * and on the first failure deletes the targets it already moved.
 */
#include "OutputFiles.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int maxLinkHops = 40; // the kernel's own limit when it follows links

fs::path toPath (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

// Follows symbolic links to the file they finally name, which need not exist.
std::optional<fs::path> followLinks (fs::path path)
{
    // The hop limit turns a loop of links into a failure instead of an endless walk.
    for (int hop = 0; hop < maxLinkHops; ++hop)
    {
        std::error_code ec;
        // symlink_status does not follow the final link, and a missing path is not a link, so a
        // path that does not exist is returned as it stands.
        if (! fs::is_symlink (fs::symlink_status (path, ec)))
            return path;
        const fs::path target = fs::read_symlink (path, ec);
        if (ec)
            return std::nullopt;
        // A relative target resolves against the link's folder: a link /a/out.wav pointing to
        // ../b/x.wav becomes /b/x.wav.
        path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
    }
    return std::nullopt;
}
} // namespace

namespace OutputFiles
{
std::optional<juce::File> resolveWritable (const juce::File& path, const juce::String& role, bool force, juce::String& error)
{
    const auto resolved = followLinks (toPath (path));
    if (! resolved)
    {
        error = "the " + role + " is a symbolic link that leads nowhere (a loop?): " + path.getFullPathName();
        return std::nullopt;
    }
    const juce::File target (juce::String (resolved->string()));
    // Messages show both the given path and the link's target when they differ.
    const juce::String name = path.getFullPathName() + (target == path ? juce::String() : " (a link to " + target.getFullPathName() + ")");

    std::error_code ec;
    const auto status = fs::status (*resolved, ec);
    // A missing target reports not-found through ec rather than throwing, so it is treated as a
    // new file.
    if (! fs::exists (status))
    {
        // Only the immediate parent folder is checked, and no folders are created.
        if (! target.getParentDirectory().isDirectory())
        {
            error = "the folder for the " + role + " does not exist: " + target.getParentDirectory().getFullPathName();
            return std::nullopt;
        }
        return target;
    }
    if (fs::is_directory (status))
    {
        error = role + " is a folder: " + name;
        return std::nullopt;
    }
    if (! fs::is_regular_file (status))
    {
        error = role + " exists and is not a regular file (a device, FIFO or socket), so it is never replaced: " + name;
        return std::nullopt;
    }
    if (! force)
    {
        error = role + " exists (use --force to replace it): " + name;
        return std::nullopt;
    }
    return target;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    std::error_code ec;
    // The error_code overload never throws; when either path does not exist, it sets ec, so the
    // result is false.
    return fs::equivalent (toPath (a), toPath (b), ec) && ! ec;
}

bool moveIntoPlace (std::initializer_list<juce::TemporaryFile*> files, juce::String& error)
{
    std::vector<juce::File> moved;
    for (auto* file : files)
    {
        // The rename replaces the target in one step: it is never missing or partial.
        if (file->overwriteTargetFileWithTemporary())
        {
            moved.push_back (file->getTargetFile());
            continue;
        }
        error = "cannot move the finished file into place: " + file->getTargetFile().getFullPathName();
        for (const auto& done : moved)
            done.deleteFile();
        return false;
    }
    return true;
}
} // namespace OutputFiles
