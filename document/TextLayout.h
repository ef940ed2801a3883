// SPDX-License-Identifier: MIT
// Where each character of a text stands, the way Jw_cad sets it: every
// character in a cell as wide as the text's width (half of it for a one-byte
// character), the cells apart by the text's spacing (half of it after a
// one-byte character), the codes of TextCodes.h applied. Lengths are
// millimetres on paper along the text from its start point, which is the
// bottom of the first cell. The render and the DXF writer both set texts so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// A vertical face: its name starts with "@", as Windows names the faces
// that set Japanese top to bottom (CP932 or UTF-8 alike).
bool IsVerticalFace(std::string_view face);

// The style bits of a text type: 10000 italic, 20000 bold, added to 1 to 10.
struct TextStyleBits {
    bool italic = false, bold = false;
};
TextStyleBits StyleOfTextType(int32_t textType);

// A text's sizes: `width` is that of a two-byte character's cell.
struct TextMetrics {
    double width = 0, height = 0, spacing = 0;
};

// What the codes change in a character's look.
struct CharacterLook {
    bool bold = false, italic = false;
    int penColour = 0;   // 1 to 9 from "^$n"; 0 keeps the text's colour
    bool gothic = false; // "^\"": Gothic whatever the text's face

    bool operator==(const CharacterLook&) const = default;
};

struct PlacedCharacter {
    std::string cp932;    // the character's bytes (TextPiece::character)
    double x = 0;         // where its cell begins along the text
    double bottom = 0;    // how far its cell's bottom is above the text's bottom
    double scale = 1;     // its size as a share of the text's
    bool twoByte = false; // a full-width character: a whole cell (also one CP932 lacks)
    double cellWidth = 0; // along the text, at its size
    CharacterLook look;
};

// An underline or a strike-out through the cells from `from` to `to`.
struct TextRule {
    double from = 0, to = 0;
    double height = 0; // above the text's bottom
    int penColour = 0;
};

struct TextLayout {
    std::vector<PlacedCharacter> characters;
    std::vector<TextRule> rules;
    // From the start of the first cell to the end of the last, as set.
    double naturalLength = 0;
    // "^1" to "^9" squeeze the whole text along its length to this share.
    double squeeze = 1;

    double length() const { return naturalLength * squeeze; }
};

TextLayout LayOutText(std::string_view cp932, const TextMetrics& metrics);

} // namespace torvane
