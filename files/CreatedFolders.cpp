// SPDX-License-Identifier: MIT
#include "files/CreatedFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// `folder` without a trailing separator, so that its parent is the folder above.
fs::path WithoutTrailingSeparator(const fs::path& folder) {
    fs::path normal = folder.lexically_normal();
    return normal.has_filename() || !normal.has_parent_path() ? normal : normal.parent_path();
}

} // namespace

CreatedFolders::~CreatedFolders() {
    removeEmpty();
}

Result<void> CreatedFolders::create(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    const fs::path target = WithoutTrailingSeparator(folder);
    // The missing folders from `target` upwards, up to the first that exists.
    std::vector<fs::path> missing;
    struct stat st {};
    bool targetLookedUp = false; // `st` holds what `target` is
    for (fs::path path = target; !path.empty(); path = path.parent_path()) {
        if (::stat(path.c_str(), &st) == 0) {
            targetLookedUp = path == target;
            break;
        }
        if (errno != ENOENT) {
            return Fail(messages::SystemError(errno));
        }
        missing.push_back(path);
        if (path == path.parent_path())
            break;
    }
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
        if (::mkdir(path->c_str(), 0777) == 0)
            made_.push_back(*path);
        else if (errno != EEXIST) { // another program may have made it just now
            return Fail(messages::SystemError(errno));
        }
    }
    if (!targetLookedUp && ::stat(target.empty() ? "." : target.c_str(), &st) != 0) {
        return Fail(messages::SystemError(errno));
    }
    if (!S_ISDIR(st.st_mode)) {
        return Fail(messages::SystemError(ENOTDIR));
    }
    return {};
}

void CreatedFolders::removeEmpty() {
    std::lock_guard lock(mutex_);
    // A folder is made after its parent, so the reverse order empties each
    // parent of the children made here before trying it.
    for (auto path = made_.rbegin(); path != made_.rend(); ++path)
        ::rmdir(path->c_str()); // fails, and keeps the folder, when it is not empty
    made_.clear();
}

} // namespace torvane
