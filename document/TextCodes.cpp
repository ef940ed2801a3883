// SPDX-License-Identifier: MIT
#include "document/TextCodes.h"

#include "text/Encoding.h"
#include "text/ShiftJis.h"

#include <optional>

namespace torvane {
namespace {

// The code of "^" followed by `letter`, when it is one.
std::optional<TextCode> CodeOfLetter(char letter) {
    // Any other letter gives nullopt, which lets the caller try "^*", a digit or "^$", and
    // otherwise read the "^" as a character.
    switch (letter) {
    case 'u':
        return TextCode::Superscript;
    case 'd':
        return TextCode::Subscript;
    case 'c':
        return TextCode::Middle;
    case 'o':
        return TextCode::OverlayCentred;
    case 'w':
        return TextCode::OverlayPair;
    case 'b':
        return TextCode::OverlayHalf;
    case 'B':
        return TextCode::OverlayQuarter;
    case 'n':
        return TextCode::OverlayNone;
    case '!':
        return TextCode::Bold;
    case '/':
        return TextCode::Italic;
    case '_':
        return TextCode::Underline;
    case '-':
        return TextCode::StrikeOut;
    case '#':
        return TextCode::PlainStyle;
    case '"':
        return TextCode::GothicFace;
    case '&':
        return TextCode::OwnFace;
    case '%':
        return TextCode::OwnSettings;
    default:
        return std::nullopt;
    }
}

// Zero is excluded, so "^0" is read as two characters.
bool IsDigitOneToNine(char c) {
    return c >= '1' && c <= '9';
}

// One character at the front of `rest`: two bytes after a lead byte, a
// kept character whole.
size_t CharacterLength(std::string_view rest) {
    // A kept character is measured first, because its bytes must not be split as lead and trail
    // bytes.
    if (const size_t kept = text::KeptCharacterLength(rest); kept != 0)
        return kept;
    // A lead byte at the very end of the text has no trail byte and is taken alone.
    return text::IsLeadByte(static_cast<uint8_t>(rest[0])) && rest.size() >= 2 ? 2 : 1;
}

} // namespace

std::vector<TextPiece> SplitTextCodes(std::string_view cp932) {
    std::vector<TextPiece> pieces;
    // Inside this span, only "^^" is read as a code. Every other "^" and letter, including "^*"
    // again, falls through to plain characters.
    bool asWritten = false; // between "^*" and "^^"
    size_t i = 0;
    while (i < cp932.size()) {
        const std::string_view rest = cp932.substr(i);
        // A "^" that is the last byte starts no code and becomes a character.
        if (rest[0] == '^' && rest.size() >= 2) {
            const char letter = rest[1];
            if (asWritten) {
                if (letter == '^') {
                    asWritten = false;
                    i += 2;
                    continue;
                }
            } else if (letter == '*') {
                asWritten = true;
                i += 2;
                continue;
            } else if (std::optional<TextCode> code = CodeOfLetter(letter)) {
                pieces.push_back({*code, {}, 0});
                i += 2;
                continue;
            } else if (IsDigitOneToNine(letter)) {
                // The digit 1 to 9 becomes the number of one-byte cells to squeeze.
                pieces.push_back({TextCode::Squeeze, {}, letter - '0'});
                i += 2;
                continue;
            } else if (letter == '$' && rest.size() >= 3 && IsDigitOneToNine(rest[2])) {
                pieces.push_back({TextCode::PenColour, {}, rest[2] - '0'});
                i += 3;
                continue;
            }
        }
        // When no code matched, only the "^" is taken here. Its letter is read as the next
        // character, so "^x" gives "^" and then "x".
        const size_t length = CharacterLength(rest);
        pieces.push_back({TextCode::Character, rest.substr(0, length), 0});
        i += length;
    }
    return pieces;
}

} // namespace torvane
