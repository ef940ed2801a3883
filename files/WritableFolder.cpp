// SPDX-License-Identifier: MIT
#include "files/WritableFolder.h"

#include "files/TemporaryPath.h"

#include <cerrno>
#include <unistd.h>

namespace torvane {

bool FilesCanBeCreatedIn(const std::filesystem::path& folder, messages::Message& failure) {
    // Trying is the one true test: permission bits say nothing of a
    // read-only mount, access lists or the privileges of root.
    TemporaryPath probe;
    FileDescriptor fd = CreateTemporaryFile(folder, probe);
    if (!fd.valid()) {
        failure = messages::SystemError(errno);
        return false;
    }
    ::unlink(probe.path.c_str());
    return true;
}

} // namespace torvane
