// SPDX-License-Identifier: MIT
// Decompression of one gzip file into another through a temporary file.
#pragma once

#include "images/GzipInflater.h"

#include <filesystem>
#include <optional>

namespace torvane {

// Decompresses the gzip file `source` into `target`, replacing a file there
// only once the whole stream has been checked. The data goes to a temporary
// file in `target`'s folder, which is removed on every failure. Nothing when
// `source` is not a regular file that can be opened (a link is not
// followed). Throws DataError for a faulty stream, FileCreationError when
// the output cannot be created or written.
std::optional<GzipMember> DecompressGzipFile(const std::filesystem::path& source,
                                             const std::filesystem::path& target);

} // namespace torvane
