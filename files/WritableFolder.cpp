// SPDX-License-Identifier: MIT
#include "files/WritableFolder.h"

#include "files/TemporaryPath.h"

#include <cerrno>
#include <unistd.h>

namespace torvane {

Result<void> FilesCanBeCreatedIn(const std::filesystem::path& folder) {
    // Trying is the one true test: permission bits say nothing of a
    // read-only mount, access lists or the privileges of root.
    Result<TemporaryFile> probe = CreateTemporaryFile(folder);
    if (!probe)
        return probe.failure();
    ::unlink(probe->path.path.c_str());
    return {};
}

} // namespace torvane
