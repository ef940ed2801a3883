// SPDX-License-Identifier: MIT
// What one run of conversions (one command line, one batch of the window)
// reads and writes, remembered by file identity (device and inode, with links
// resolved) rather than by path, so that no path spelling, symbolic link or
// second name of a folder lets a conversion of the run replace a source of
// the run or a file that the run wrote itself.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <sys/types.h>

namespace torvane {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of what `path` names, following links; nothing when it does not exist.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// True when both paths exist and name the same file or folder, links resolved.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A file as a path names it, with what tells a rewritten file from the one
// that was there.
struct NamedFile {
    FileIdentity identity;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t size = 0;
};

// What `path` names, looked up once for the questions of RunLedger: the file
// itself and, when it is a symbolic link, the file it leads to. Empty when
// nothing is there.
class PathLookup {
public:
    explicit PathLookup(const std::filesystem::path& path);

    bool exists() const { return count_ > 0; }
    std::span<const NamedFile> files() const { return {found_.data(), count_}; }

private:
    std::array<NamedFile, 2> found_{};
    size_t count_ = 0;
};

class RunLedger {
public:
    // Remembers the file that `source` names as a source of the run.
    void addSource(const std::filesystem::path& source);
    // The same for a source whose identity is known (from the open that reads it).
    void addSource(const std::filesystem::path& source, FileIdentity identity);
    // The source of the run that the file at `path` is, or null. A symbolic
    // link is looked at both as itself and as what it points to.
    const std::filesystem::path* sourceAt(const std::filesystem::path& path) const;
    const std::filesystem::path* sourceAt(const PathLookup& path) const;

    // Remembers the file now at `path` as written by the run for `source`.
    void addWritten(const std::filesystem::path& path, const std::filesystem::path& source);
    // The source for which the run wrote the file at `path`, or null.
    const std::filesystem::path* writerOf(const std::filesystem::path& path) const;
    const std::filesystem::path* writerOf(const PathLookup& path) const;

    // True the first time it is asked about the folder at `folder`; false
    // for one that does not exist.
    bool firstVisitOf(const std::filesystem::path& folder);

private:
    // A file the run wrote, and how it looked then: once another program has
    // removed it, its inode may come back as someone else's file, which the
    // modification time and size tell apart.
    struct Written {
        std::filesystem::path source;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t size = 0;
    };

    // Sources are matched by identity alone: mistaking another file for a
    // source only refuses, never replaces.
    std::map<FileIdentity, std::filesystem::path> sources_;
    std::map<FileIdentity, Written> written_;
    std::set<FileIdentity> visitedFolders_;
    std::set<std::string> visitedSpellings_;
};

} // namespace torvane
