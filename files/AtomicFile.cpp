// SPDX-License-Identifier: MIT
#include "files/AtomicFile.h"

#include "files/OutputFile.h"

#include <span>
#include <system_error>
#include <unistd.h>

namespace torvane {
namespace {

// An empty parent means the file sits in the current folder, which needs nothing made; the second
// check rejects a name that exists but is not a folder.
bool EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    return !ec && std::filesystem::is_directory(folder, ec);
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) noexcept {
    try {
        if (file.filename().empty() || !EnsureFolder(file.parent_path()))
            return false;
        Result<OutputFile> out = OutputFile::Create(file);
        // The chain stops at the first false; syncing before the commit means the renamed name
        // never points at bytes still unwritten.
        return out &&
               WriteAll(out->fd(),
                        {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) &&
               out->sync() && out->commit();
    } catch (...) {
        // Only allocation can throw here; the output file has cleaned up.
        return false;
    }
}

} // namespace torvane
