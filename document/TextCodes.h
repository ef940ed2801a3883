// SPDX-License-Identifier: MIT
// The codes that Jw_cad reads inside a text: "^" and one letter (or "^$" and
// a digit) that change the character after them or the look of the rest of
// the text, and are never drawn themselves.
#pragma once

#include <string_view>
#include <vector>

namespace torvane {

enum class TextCode {
    Character,      // not a code: one character of the text
    Superscript,    // ^u: the next character raised, half as large
    Subscript,      // ^d: the next character lowered, half as large
    Middle,         // ^c: the next character half as large, in the middle
    OverlayCentred, // ^o: the next character over the middle of the one before
    OverlayPair,    // ^w: the next two (one-byte) characters over the one before
    OverlayHalf,    // ^b: the next character half a step after the one before
    OverlayQuarter, // ^B: the next character a quarter of a step after it
    OverlayNone,    // ^n: the next character where the one before stands
    Squeeze,        // ^1 to ^9: the text squeezed by that many one-byte cells
    Bold,           // ^!
    Italic,         // ^/
    Underline,      // ^_
    StrikeOut,      // ^-
    PlainStyle,     // ^#: bold, italic, underline and strike-out ended
    PenColour,      // ^$1 to ^$9: the pen colour of that number
    GothicFace,     // ^": Gothic whatever the text's face
    OwnFace,        // ^&: the text's own face again
    OwnSettings,    // ^%: the text's own face, colour and style again
};

struct TextPiece {
    TextCode code = TextCode::Character;
    // CP932 bytes of a Character: one or two, or a character that CP932
    // lacks as text::Utf16ToCp932Keeping keeps it.
    std::string_view character;
    int number = 0; // of Squeeze and PenColour
};

// `cp932` as characters and codes, in order. "^*" up to "^^" is drawn as
// written, without those two marks; a "^" that starts no code is a character.
std::vector<TextPiece> SplitTextCodes(std::string_view cp932);

} // namespace torvane
