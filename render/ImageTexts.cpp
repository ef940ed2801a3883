// SPDX-License-Identifier: MIT
#include "render/ImageTexts.h"

#include "text/Encoding.h"
#include "text/Numbers.h"

#include <cmath>
#include <fstream>

namespace torvane::render {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kImagePrefix = "^@BM";
constexpr std::string_view kBoundPrefix = "%temp%";
constexpr uintmax_t kLargestPicture = 64u << 20;

// The next comma-separated field after `pos`, moving `pos` past it.
std::string_view NextField(std::string_view text, size_t& pos) {
    if (pos >= text.size())
        return {};
    const size_t comma = text.find(',', pos);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    std::string_view field = text.substr(pos, end - pos);
    pos = end + 1;
    return field;
}

// The name's last part: Jw_cad stores Windows paths ("c:\jww\photo.bmp").
std::string_view FileNamePart(std::string_view cp932) {
    size_t start = 0;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const unsigned char c = cp932[i];
        if ((c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc)) {
            ++i; // the second byte of a double-byte character is never a delimiter
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    return cp932.substr(start);
}

std::string MimeTypeOf(const std::vector<uint8_t>& b) {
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

std::optional<ImageTextPlacement> ParseImageText(std::string_view text) {
    if (!text.starts_with(kImagePrefix))
        return std::nullopt;
    text.remove_prefix(kImagePrefix.size());
    ImageTextPlacement placement;
    if (text.starts_with(kBoundPrefix)) {
        placement.bound = true;
        text.remove_prefix(kBoundPrefix.size());
    }
    size_t pos = 0;
    placement.name = std::string(NextField(text, pos));
    placement.width = text::SafeStrToFloat(NextField(text, pos));
    placement.height = text::SafeStrToFloat(NextField(text, pos));
    const bool sized = std::isfinite(placement.width) && std::isfinite(placement.height) &&
                       placement.width > 0 && placement.height > 0;
    if (!sized || placement.name.empty())
        return std::nullopt;
    return placement;
}

std::string PictureLabel(const ImageTextPlacement& placement) {
    return text::Cp932ToUtf8Lossy(FileNamePart(placement.name));
}

std::optional<PictureData> FindPicture(const ImageTextPlacement& placement,
                                       std::span<const fs::path> folders) {
    const std::optional<std::string> name = text::Cp932ToUtf8(FileNamePart(placement.name));
    if (!name || name->empty() || *name == "." || *name == "..")
        return std::nullopt;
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
