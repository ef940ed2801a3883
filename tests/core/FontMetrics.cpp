// SPDX-License-Identifier: MIT
#include "FontMetrics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace torvane::testing {
namespace {

// Takes the text before the first comma and trims spaces and quotes from both ends. "'My Font',
// serif" gives "My Font", and a list of only spaces or quotes gives "".
std::string FirstFamily(std::string_view list) {
    std::string family(list.substr(0, list.find(',')));
    const size_t first = family.find_first_not_of(" '\"");
    const size_t last = family.find_last_not_of(" '\"");
    return first == std::string::npos ? "" : family.substr(first, last - first + 1);
}

// The file of the font that fontconfig matches for `family`, when it is
// that family and not a stand-in.
std::string FileOfFamily(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Applies the configuration's and the default substitutions to the pattern before matching, so
    // the match follows the same rules a renderer's query would.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    bool sameFamily = false;
    if (match) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        // fontconfig may return a different font for an unknown family. The file is accepted only
        // when one of the match's family names equals the requested one exactly.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
            sameFamily = sameFamily || family == reinterpret_cast<const char*>(value);
        FcPatternDestroy(match);
    }
    // Throws both when the match gave no file and when it gave one of another family.
    if (file.empty() || !sameFamily)
        throw std::runtime_error("no installed font of the family " + family);
    return file;
}

} // namespace

struct FontMetrics::Library {
    FT_Library library = nullptr;
    Library() {
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType does not start");
    }
    ~Library() { FT_Done_FreeType(library); }
};

struct FontMetrics::Face {
    FT_Face face = nullptr;
    Face(FT_Library library, const std::string& file) {
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
            throw std::runtime_error("FreeType cannot read " + file);
    }
    ~Face() { FT_Done_Face(face); }
};

FontMetrics::FontMetrics() : library_(std::make_unique<Library>()) {}

FontMetrics::~FontMetrics() {
    faces_.clear(); // before the library that made them
}

// Each family's face is opened once and then reused. If the lookup or FT_New_Face throws, nothing
// is added to the map.
FontMetrics::Face& FontMetrics::faceOf(const std::string& family) {
    auto found = faces_.find(family);
    if (found == faces_.end())
        found =
            faces_.emplace(family, std::make_unique<Face>(library_->library, FileOfFamily(family)))
                .first;
    return *found->second;
}

GlyphMetrics FontMetrics::glyph(std::string_view familyList, char32_t character) {
    const std::string family = FirstFamily(familyList);
    FT_Face face = faceOf(family).face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Index 0 means the font has no glyph for the character. FT_LOAD_NO_SCALE keeps the metrics in
    // font units.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0)
        throw std::runtime_error(family + " has no glyph for U+" + std::to_string(character));
    // Dividing by units per em turns font units into ems; an advance of 1024 in a 2048-unit font
    // gives 0.5. The descender is negative in FreeType and is negated here.
    const double em = face->units_per_EM;
    return {face->glyph->advance.x / em, face->ascender / em, -face->descender / em};
}

char32_t FirstCodePoint(std::string_view utf8) {
    if (utf8.empty())
        return 0;
    const auto b = static_cast<unsigned char>(utf8[0]);
    // The lead byte gives the length. For "é", the bytes C3 A9 have length 2, so the lead keeps C3
    // & 1F = 03, and the result is 03 << 6 | 29 = E9.
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
    // Continuation bytes are read only while the text lasts, so a cut sequence gives the bits of
    // the bytes present.
    for (int i = 1; i < length && i < static_cast<int>(utf8.size()); ++i)
        c = c << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return c;
}

} // namespace torvane::testing
