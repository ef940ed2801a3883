// SPDX-License-Identifier: MIT
#include "images/EmbeddedImageFiles.h"

#include "formats/jww/ImageFileName.h"
#include "images/FileNameParts.h"
#include "text/AsciiCase.h"
#include "text/Encoding.h"

namespace torvane {
namespace {

constexpr std::string_view kCompressedExtension = ".gz";

} // namespace

EmbeddedImageFiles FilesOfEntry(const EmbeddedImageEntry& entry, const std::string& folder) {
    EmbeddedImageFiles files;
    files.displayName = text::Cp932ToUtf8Lossy(entry.name);
    // ".gz" is ASCII and a '.' is never the second byte of a CP932
    // character, so the test on the CP932 bytes is exact.
    files.compressed = text::EndsWithIgnoringCase(entry.name, kCompressedExtension);
    if (entry.name.empty() || entry.size <= 0)
        return files;
    if (std::optional<std::string> name = jww::WritableImageFileName(entry.name))
        files.imagePath = folder + *name;
    if (files.compressed && files.imagePath) {
        std::string_view stem(entry.name);
        stem.remove_suffix(kCompressedExtension.size());
        if (std::optional<std::string> name = jww::WritableImageFileName(stem))
            files.decompressedPath = folder + *name;
    }
    return files;
}

std::optional<std::string> StoredImageFileName(std::string_view storedName) {
    // Split after converting: in CP932 a '\' byte can be the second half of
    // a character (0x95 0x5C is one kanji), in UTF-8 it cannot.
    std::optional<std::string> utf8 = text::Cp932ToUtf8(storedName);
    if (!utf8)
        return std::nullopt;
    std::optional<std::string> cp932 = text::Utf8ToCp932(LastPathComponent(*utf8));
    if (!cp932)
        return std::nullopt;
    return jww::WritableImageFileName(*cp932);
}

} // namespace torvane
