// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfImageText.h"

#include "text/Numbers.h"
#include "text/ShiftJis.h"

#include <cmath>

namespace torvane::dxf {
namespace {

// Only texts that begin with this marker are picture texts; any other text gives no placement.
constexpr std::string_view kImagePrefix = "^@BM";
// An optional marker after the prefix, skipped when present so that the file name starts right
// after it.
constexpr std::string_view kBoundPrefix = "%temp%";

// Returns the text from `pos` up to the next comma or the end, and moves `pos` past that comma.
// For "a.bmp,100,50" the calls give "a.bmp", "100" and "50", and every later call gives an empty
// field.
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
    // Going character by character keeps the second byte of a double-byte character from being
    // taken for a separator.
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto c = static_cast<uint8_t>(cp932[i]);
        if (text::IsLeadByte(c)) {
            ++i; // the second byte of a double-byte character is never a delimiter
            continue;
        }
        // The name starts after the last separator, so "c:\jww\photo.bmp" gives "photo.bmp", and a
        // name that ends in a separator gives an empty name.
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    return cp932.substr(start);
}

} // namespace

std::optional<ImageTextPlacement> ParseImageText(std::string_view text) {
    if (!text.starts_with(kImagePrefix))
        return std::nullopt;
    text.remove_prefix(kImagePrefix.size());
    if (text.starts_with(kBoundPrefix))
        text.remove_prefix(kBoundPrefix.size());
    size_t pos = 0;
    ImageTextPlacement placement;
    placement.fileName = std::string(FileNamePart(NextField(text, pos)));
    placement.width = text::SafeStrToFloat(NextField(text, pos));
    placement.height = text::SafeStrToFloat(NextField(text, pos));
    // A size that is non-finite, zero or negative rejects the text, and so does an empty name. Any
    // fields after the height are not read.
    const bool sized = std::isfinite(placement.width) && std::isfinite(placement.height) &&
                       placement.width > 0 && placement.height > 0;
    if (!sized || placement.fileName.empty())
        return std::nullopt;
    return placement;
}

} // namespace torvane::dxf
