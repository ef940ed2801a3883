// SPDX-License-Identifier: MIT
#include "ui/FolderScan.h"

#include "ui/FilePattern.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace torvane::ui {
namespace {

namespace fs = std::filesystem;

// Checks the effective group ID first and then the supplementary groups.
bool InGroup(gid_t group) {
    if (group == getegid())
        return true;
    // Called with a size of 0, getgroups returns only how many groups there are.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // The loop trusts the second call's count: if the groups changed in between it checks only
    // what was filled in, and on -1 it checks none.
    const int found = getgroups(count, groups.data());
    for (int i = 0; i < found; ++i) {
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    }
    return false;
}

// Walks the entries of `folder`, asking `stop` before each one from
// `firstChecked` on (0: every entry, 1: every entry after the first).
template <class Visit>
Enumeration Walk(const fs::path& folder, const std::function<bool()>& stop, int firstChecked,
                 Visit visit) {
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop never runs and the walk still reports
    // Complete; an error while advancing ends it the same way.
    fs::directory_iterator it(folder, ec);
    int index = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec), ++index) {
        // An empty stop function is never called.
        if (index >= firstChecked && stop && stop())
            return Enumeration::Stopped;
        visit(*it);
    }
    return Enumeration::Complete;
}

} // namespace

bool IsHiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

bool IsReadOnly(const fs::path& path) {
    struct stat st {};
    // stat follows symbolic links; if it fails, the file counts as writable.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Only one class applies, checked as owner, then group, then others. For example, with mode
    // 0466 the owner sees the file as read-only even though others may write to it.
    mode_t writeBit = S_IWOTH;
    if (st.st_uid == geteuid())
        writeBit = S_IWUSR;
    else if (InGroup(st.st_gid))
        writeBit = S_IWGRP;
    return (st.st_mode & writeBit) == 0;
}

Enumeration ListFiles(const fs::path& folder, std::string_view pattern,
                      const std::function<bool()>& stop,
                      const std::function<void(const FolderFile&)>& onFile) {
    return Walk(folder, stop, 0, [&](const fs::directory_entry& entry) {
        std::string name = entry.path().filename().string();
        std::error_code ec;
        // is_regular_file follows links, so a link to a file is listed; an error counts as not a
        // file.
        if (IsHiddenName(name) || !entry.is_regular_file(ec) || !MatchesPattern(name, pattern))
            return;
        FolderFile file;
        file.size = entry.file_size(ec);
        // A size that cannot be read is shown as 0.
        if (ec)
            file.size = 0;
        file.modified = entry.last_write_time(ec);
        file.readOnly = IsReadOnly(entry.path());
        file.name = std::move(name);
        onFile(file);
    });
}

Enumeration ListSubfolders(const fs::path& folder, const std::function<bool()>& stop,
                           const std::function<void(const Subfolder&)>& onFolder) {
    // With 1, the first entry is always visited before stop can end the walk.
    return Walk(folder, stop, 1, [&](const fs::directory_entry& entry) {
        std::string name = entry.path().filename().string();
        std::error_code ec;
        // is_directory follows links, so links to folders are kept; is_symlink then marks them for
        // the tree's loop check.
        if (IsHiddenName(name) || !entry.is_directory(ec))
            return;
        onFolder(Subfolder{std::move(name), entry.is_symlink(ec)});
    });
}

} // namespace torvane::ui
