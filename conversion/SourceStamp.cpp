// SPDX-License-Identifier: MIT
#include "conversion/SourceStamp.h"

#include <sys/stat.h>

namespace torvane {

std::optional<SourceStamp> StampOf(const std::filesystem::path& path) {
    struct stat st {};
    // stat follows links, so the stamp describes the target; any failure gives nothing.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

SourceStamp StampOf(const struct stat& st) {
    // Status-change time is kept beside modification time, so a rewrite that restores the times or
    // keeps the size still yields an unequal stamp.
    return SourceStamp{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                       st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

} // namespace torvane
