// SPDX-License-Identifier: MIT
#include "render/ImageTexts.h"

#include "text/Encoding.h"

#include <fstream>

namespace torvane::render {
namespace {

namespace fs = std::filesystem;

// 64 MiB; larger files are passed over.
constexpr uintmax_t kLargestPicture = 64u << 20;

std::string MimeTypeOf(const std::vector<uint8_t>& b) {
    // Compares the leading bytes with each format's signature. An empty result makes FindPicture
    // try the next folder.
    auto starts = [&](std::initializer_list<uint8_t> magic) {
        return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
    };
    if (starts({'B', 'M'}))
        return "image/bmp";
    if (starts({'G', 'I', 'F', '8'}))
        return "image/gif";
    if (starts({0x89, 'P', 'N', 'G'}))
        return "image/png";
    if (starts({0xff, 0xd8, 0xff}))
        return "image/jpeg";
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}))
        return "image/tiff";
    return {};
}

// Uses the error_code overloads, so a missing or unreadable file gives nothing instead of
// throwing. Empty files and short reads give nothing too.
std::optional<std::vector<uint8_t>> ReadSmallFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0 || size > kLargestPicture)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

} // namespace

std::string PictureLabel(const ImageTextPlacement& placement) {
    // Lossy conversion, so a label always comes out even when the name holds bytes that are not
    // valid CP932.
    return text::Cp932ToUtf8Lossy(FileNamePart(placement.name));
}

std::optional<PictureData> FindPicture(const ImageTextPlacement& placement,
                                       std::span<const fs::path> folders) {
    // Strict conversion: a name that fails to convert is not looked up at all. "." and ".." are
    // refused so the joined path cannot be the folder or its parent.
    const std::optional<std::string> name = text::Cp932ToUtf8(FileNamePart(placement.name));
    if (!name || name->empty() || *name == "." || *name == "..")
        return std::nullopt;
    // Folders are tried in order and the first recognised picture wins.
    for (const fs::path& folder : folders) {
        std::optional<std::vector<uint8_t>> bytes = ReadSmallFile(folder / *name);
        if (!bytes)
            continue;
        std::string mime = MimeTypeOf(*bytes);
        if (!mime.empty())
            return PictureData{std::move(mime), std::move(*bytes)};
    }
    return std::nullopt;
}

} // namespace torvane::render
