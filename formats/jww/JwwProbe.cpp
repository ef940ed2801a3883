// SPDX-License-Identifier: MIT
#include "formats/archive/ArchiveReader.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwHeaderReader.h"

#include "files/RegularFile.h"

#include <string_view>

namespace torvane {

namespace {

// Compared as a prefix, so IsJwwFile needs only the first eight bytes of the file.
constexpr std::string_view kSignature = "JwwData.";

} // namespace

bool IsJwwFile(const std::filesystem::path& path) {
    return HasJwwSignature(ReadFileStart(path, kSignature.size()));
}

bool HasJwwSignature(std::string_view start) {
    return start.starts_with(kSignature);
}

// Reads the header only as far as the print options; the tables and body are not read. A file that
// fails to open, or any ArchiveError, gives false. The document then keeps what was read before
// the failure.
bool ProbeJww(JwwDocument& doc, const std::filesystem::path& path) {
    ClearDocument(doc);
    Result<archive::ArchiveReader> opened = archive::ArchiveReader::Open(path);
    if (!opened)
        return false;
    archive::ArchiveReader& in = *opened;
    try {
        jww::ReadSignatureAndVersion(in, doc);
        jww::ReadMemo(in, doc);
        jww::ReadSettings(in, doc);
        return true;
    } catch (const archive::ArchiveError&) {
        return false;
    }
}

} // namespace torvane
