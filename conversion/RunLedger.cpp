// SPDX-License-Identifier: MIT
#include "conversion/RunLedger.h"

#include <sys/stat.h>

namespace torvane {
namespace {

// Beside the device-and-inode identity, this keeps modification time to the nanosecond and size,
// which writerOf uses to tell a rewritten file from the recorded one.
NamedFile NamedFileOf(const struct stat& st) {
    return {{st.st_dev, st.st_ino}, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_size};
}

} // namespace

// One look-up when the path is no link, the usual case; a link is looked at
// both as itself and as what it leads to.
PathLookup::PathLookup(const std::filesystem::path& path) {
    struct stat st {};
    // On failure count_ stays 0, so files() is empty and exists() is false.
    if (::lstat(path.c_str(), &st) != 0)
        return;
    found_[count_++] = NamedFileOf(st);
    // Only a symbolic link gets the second, followed look-up, and a dangling link keeps just its
    // own entry. A link to source X thus yields two entries: the link, then X.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0)
        found_[count_++] = NamedFileOf(st);
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat st {};
    // stat follows links, so a link and its target give one identity. Any failure, such as a
    // missing file or denied access, gives nothing.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::optional<FileIdentity> first = IdentityOf(a);
    // Both paths must exist. Without the check on first, two missing paths would compare equal as
    // two empty optionals.
    return first && first == IdentityOf(b);
}

void RunLedger::addSource(const std::filesystem::path& source) {
    // A source that cannot be looked at is not recorded.
    if (std::optional<FileIdentity> identity = IdentityOf(source))
        addSource(source, *identity);
}

void RunLedger::addSource(const std::filesystem::path& source, FileIdentity identity) {
    // emplace keeps the first path recorded for an identity; another name of the same file added
    // later is ignored.
    sources_.emplace(identity, source);
}

const std::filesystem::path* RunLedger::sourceAt(const std::filesystem::path& path) const {
    return sourceAt(PathLookup(path));
}

const std::filesystem::path* RunLedger::sourceAt(const PathLookup& path) const {
    // The link's own entry is checked before its target's, so a link that is itself a recorded
    // source is returned first.
    for (const NamedFile& file : path.files()) {
        if (auto found = sources_.find(file.identity); found != sources_.end())
            return &found->second;
    }
    return nullptr;
}

void RunLedger::addWritten(const std::filesystem::path& path, const std::filesystem::path& source) {
    struct stat st {};
    // lstat records a written link as the link itself. When nothing is at the path, nothing is
    // recorded.
    if (::lstat(path.c_str(), &st) != 0)
        return;
    // Writing the same file again replaces the earlier record, source and stamp alike.
    written_.insert_or_assign(FileIdentity{st.st_dev, st.st_ino},
                              Written{source, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_size});
}

const std::filesystem::path* RunLedger::writerOf(const std::filesystem::path& path) const {
    return writerOf(PathLookup(path));
}

const std::filesystem::path* RunLedger::writerOf(const PathLookup& path) const {
    for (const NamedFile& file : path.files()) {
        auto found = written_.find(file.identity);
        if (found == written_.end())
            continue;
        const Written& w = found->second;
        // A recorded inode now held by another file differs in time or size and is skipped. For
        // example, recorded size 1200 against a current 800 gives no match.
        if (w.modifiedSeconds == file.modifiedSeconds &&
            w.modifiedNanoseconds == file.modifiedNanoseconds && w.size == file.size)
            return &w.source;
    }
    return nullptr;
}

bool RunLedger::firstVisitOf(const std::filesystem::path& folder) {
    // A spelling met before needs no look-up: every file of a folder asks.
    if (visitedSpellings_.contains(folder.native()))
        return false;
    std::optional<FileIdentity> identity = IdentityOf(folder);
    // The spelling is not remembered here, so a later call for a folder that now exists looks it
    // up again.
    if (!identity)
        return false;
    // The spelling is remembered even when the folder was reached through another one, so repeats
    // of it skip the stat.
    visitedSpellings_.insert(folder.native());
    // insert returns false when another spelling already reached this folder, e.g. "a/b" after
    // "a/./b".
    return visitedFolders_.insert(*identity).second;
}

} // namespace torvane
