// SPDX-License-Identifier: MIT
#include "adjust/ImageText.h"

#include "text/AsciiCase.h"
#include "text/Numbers.h"
#include "text/ShiftJis.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace torvane {
namespace {

// Checked before kImagePrefix wherever both apply, since every bound text also starts with "^@BM".
constexpr std::string_view kBoundImagePrefix = "^@BM%temp%";
constexpr std::string_view kImagePrefix = "^@BM"; // MayNameImage

// Four-character suffixes are tested first. "_jpeg" and "_tiff" cannot match here, because their
// last four characters lack the underscore.
constexpr std::array<std::string_view, 6> kShortSuffixes = {"_bmp", "_gif", "_png",
                                                            "_jpg", "_jpe", "_tif"};
constexpr std::array<std::string_view, 2> kLongSuffixes = {"_jpeg", "_tiff"};

// Position of the extension's "." in a name or path, or npos when the last
// path component has none (a "." in a folder name is no extension).
size_t ExtensionStart(std::string_view name) {
    // Only '/' is taken as a folder separator. Example: in "a.b/c" the slash comes after the dot,
    // so there is no extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return dot;
    }
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos && slash > dot) {
        return std::string_view::npos;
    }
    return dot;
}

std::string_view Stem(std::string_view name) {
    // substr with npos keeps the whole name when there is no extension.
    return name.substr(0, ExtensionStart(name));
}

std::string_view Extension(std::string_view name) {
    const size_t dot = ExtensionStart(name);
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

// Replaces an existing extension or appends one. Example: ("x.png", ".jpg") gives "x.jpg" and
// ("x", ".jpg") gives "x.jpg".
std::string WithExtension(std::string_view name, std::string_view extension) {
    std::string result(Stem(name));
    result += extension;
    return result;
}

bool IsOneOf(std::string_view value, auto const& candidates) {
    for (std::string_view candidate : candidates) {
        if (value == candidate) {
            return true;
        }
    }
    return false;
}

// First comma that is a character of its own: the second byte of a
// double-byte character is skipped even when it has the value of a comma.
size_t FindFirstComma(std::string_view content) {
    for (size_t i = 0; i < content.size(); ++i) {
        const auto byte = static_cast<uint8_t>(content[i]);
        if (text::IsLeadByte(byte)) {
            // Skips the byte after a lead byte. A lead byte in the last position ends the loop.
            ++i;
        } else if (content[i] == ',') {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string_view ExtensionForImageType(int32_t imageFormat) {
    switch (imageFormat) {
    case 1:
        return ".bmp";
    case 2:
        return ".gif";
    case 3:
        return ".png";
    case 4:
        return ".jpg";
    case 5:
        return ".tif";
    default:
        return {};
    }
}

// The name that re-encoding gives the extracted image: the earlier format's
// name, then the chosen format, and finally JPEG for anything but BMP, since
// only BMP and JPEG files are written.
std::string ReencodedImageName(std::string_view name, int32_t imageFormat) {
    // Example: "Site_PNG.bmp" with format 0 becomes "Site.png", gets no chosen extension, and then
    // becomes "Site.jpg". With format 1 it becomes "Site.bmp" and stays that way.
    std::string result = ImageNameFromSuffix(name);
    const std::string_view chosen = ExtensionForImageType(imageFormat);
    if (!chosen.empty()) {
        result = WithExtension(result, chosen);
    }
    // The comparison ignores case, so ".BMP" is also kept.
    if (!text::EqualsIgnoringCase(Extension(result), ".bmp")) {
        result = WithExtension(result, ".jpg");
    }
    return result;
}

} // namespace

std::string ImageNameFromSuffix(std::string_view name) {
    const std::string_view stem = Stem(name);
    // Both candidates are lowered, so the suffix written into the result is lower case whatever
    // its case in the name.
    const std::string s4 = text::LowerAscii(text::RightPart(stem, 4));
    const std::string s5 = text::LowerAscii(text::RightPart(stem, 5));

    std::string_view suffix;
    if (IsOneOf(s4, kShortSuffixes)) {
        suffix = s4;
    } else if (IsOneOf(s5, kLongSuffixes)) {
        suffix = s5;
    } else {
        return std::string(name);
    }
    // The suffix is cut from the stem and the original extension is dropped. Example: stem
    // "Site_JPG" loses "_jpg" to give "Site", then gains "." and "jpg".
    std::string result(stem.substr(0, stem.size() - suffix.size()));
    result += '.';
    result += suffix.substr(1);
    return result;
}

std::string RewriteImageText(std::string_view content, int32_t reencode, int32_t imageFormat) {
    // Only bound texts are rewritten. A plain "^@BM" text is returned as it is.
    if (!content.starts_with(kBoundImagePrefix)) {
        return std::string(content);
    }
    const size_t comma = FindFirstComma(content);
    // A bound text without a comma has no parameters and counts as incomplete, so it is left
    // unchanged.
    if (comma == std::string_view::npos) {
        return std::string(content);
    }
    const size_t nameStart = kBoundImagePrefix.size();
    const std::string_view name = content.substr(nameStart, comma - nameStart);
    // The parameters keep their leading comma. Example: "^@BM%temp%a_png.bmp,10,20" with reencode
    // 1 and format 0 gives "^@BMa.jpg,10,20".
    const std::string_view parameters = content.substr(comma);

    std::string result(kImagePrefix);
    result += reencode != 0 ? ReencodedImageName(name, imageFormat) : std::string(name);
    result += parameters;
    return result;
}

std::string RenameImageInText(std::string_view content, std::string_view from,
                              std::string_view to) {
    // Bound texts are skipped because their name field would still begin with "%temp%".
    if (!content.starts_with(kImagePrefix) || content.starts_with(kBoundImagePrefix)) {
        return std::string(content);
    }
    const size_t comma = FindFirstComma(content);
    if (comma == std::string_view::npos ||
        content.substr(kImagePrefix.size(), comma - kImagePrefix.size()) != from) {
        return std::string(content);
    }
    std::string result(kImagePrefix);
    result += to;
    result += content.substr(comma);
    return result;
}

namespace {

constexpr std::string_view kPictureTextPrefix = "^@BM";
constexpr std::string_view kBoundPicturePrefix = "%temp%";

// The next comma-separated field after `pos`, moving `pos` past it.
std::string_view NextField(std::string_view text, size_t& pos) {
    if (pos >= text.size())
        return {};
    const size_t comma = text.find(',', pos);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    std::string_view field = text.substr(pos, end - pos);
    // pos may pass the end here. Every later call then returns an empty field.
    pos = end + 1;
    return field;
}

} // namespace

std::optional<ImageTextPlacement> ParseImageText(std::string_view text) {
    if (!text.starts_with(kPictureTextPrefix))
        return std::nullopt;
    text.remove_prefix(kPictureTextPrefix.size());
    ImageTextPlacement placement;
    // "%temp%" is removed before the name is split, so `name` never contains it.
    if (text.starts_with(kBoundPicturePrefix)) {
        placement.bound = true;
        text.remove_prefix(kBoundPicturePrefix.size());
    }
    size_t pos = 0;
    placement.name = std::string(NextField(text, pos));
    placement.width = text::SafeStrToFloat(NextField(text, pos));
    placement.height = text::SafeStrToFloat(NextField(text, pos));
    // A missing or unreadable width or height fails this check, as does a zero or negative one, so
    // such a text yields nothing.
    const bool sized = std::isfinite(placement.width) && std::isfinite(placement.height) &&
                       placement.width > 0 && placement.height > 0;
    if (!sized || placement.name.empty())
        return std::nullopt;
    return placement;
}

std::string_view FileNamePart(std::string_view cp932) {
    size_t start = 0;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto c = static_cast<uint8_t>(cp932[i]);
        if (text::IsLeadByte(c)) {
            ++i; // the second byte of a double-byte character is never a delimiter
            continue;
        }
        // start moves past every delimiter, so the last one wins. Example: "d:photo.bmp" gives
        // "photo.bmp", and a trailing '\\' gives an empty part.
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    return cp932.substr(start);
}

} // namespace torvane
