// SPDX-License-Identifier: MIT
#include "conversion/RunLedger.h"

#include <sys/stat.h>
#include <vector>

namespace torvane {
namespace {

// What `path` names, as itself and, for a link, as its target.
std::vector<struct stat> StatusOf(const std::filesystem::path& path) {
    std::vector<struct stat> found;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        found.push_back(st);
    if (::lstat(path.c_str(), &st) == 0)
        found.push_back(st);
    return found;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::optional<FileIdentity> first = IdentityOf(a);
    return first && first == IdentityOf(b);
}

void RunLedger::addSource(const std::filesystem::path& source) {
    if (std::optional<FileIdentity> identity = IdentityOf(source))
        sources_.emplace(*identity, source);
}

const std::filesystem::path* RunLedger::sourceAt(const std::filesystem::path& path) const {
    for (const struct stat& st : StatusOf(path)) {
        if (auto found = sources_.find({st.st_dev, st.st_ino}); found != sources_.end())
            return &found->second;
    }
    return nullptr;
}

void RunLedger::addWritten(const std::filesystem::path& path, const std::filesystem::path& source) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    written_.insert_or_assign(FileIdentity{st.st_dev, st.st_ino},
                              Written{source, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_size});
}

const std::filesystem::path* RunLedger::writerOf(const std::filesystem::path& path) const {
    for (const struct stat& st : StatusOf(path)) {
        auto found = written_.find({st.st_dev, st.st_ino});
        if (found == written_.end())
            continue;
        const Written& w = found->second;
        if (w.modifiedSeconds == st.st_mtim.tv_sec && w.modifiedNanoseconds == st.st_mtim.tv_nsec &&
            w.size == st.st_size)
            return &w.source;
    }
    return nullptr;
}

bool RunLedger::firstVisitOf(const std::filesystem::path& folder) {
    std::optional<FileIdentity> identity = IdentityOf(folder);
    return identity && visitedFolders_.insert(*identity).second;
}

} // namespace torvane
