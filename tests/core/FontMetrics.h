// SPDX-License-Identifier: MIT
// The metrics of the fonts that a renderer picks for an SVG font-family list,
// read from the font files themselves: fontconfig finds the file of the
// list's first family (as librsvg and Qt ask it), FreeType reads the glyph.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace torvane::testing {

// In ems: the advance of one glyph and the font's ascent and descent (both
// positive, one below the baseline).
struct GlyphMetrics {
    double advance = 0, ascent = 0, descent = 0;
};

class FontMetrics {
public:
    FontMetrics();
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The metrics of `character` in the first family of `familyList`; throws
    // std::runtime_error when no installed font is that family or the font has
    // no glyph for the character.
    GlyphMetrics glyph(std::string_view familyList, char32_t character);

private:
    struct Face;
    Face& faceOf(const std::string& family);

    struct Library;
    std::unique_ptr<Library> library_;
    std::map<std::string, std::unique_ptr<Face>> faces_;
};

// The first code point of a UTF-8 text; 0 when it is empty.
char32_t FirstCodePoint(std::string_view utf8);

} // namespace torvane::testing
