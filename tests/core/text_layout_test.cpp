// SPDX-License-Identifier: MIT
// How texts are set: the "^" codes found in them and where each character's
// cell stands, in millimetres from the text's start point.
#include "document/TextCodes.h"
#include "document/TextLayout.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::testing {
namespace {

std::string Cp932(const std::string& utf8) {
    return *text::Utf8ToCp932(utf8);
}

// Codes as letters, characters as themselves: "m", "u", "2" for "m^u2".
std::string Spelled(std::string_view cp932) {
    std::string spelled;
    for (const TextPiece& piece : SplitTextCodes(cp932)) {
        if (!spelled.empty())
            spelled += ' ';
        if (piece.code == TextCode::Character)
            spelled += text::Cp932ToUtf8Lossy(piece.character);
        else
            spelled += "<" + std::to_string(static_cast<int>(piece.code)) + ":" +
                       std::to_string(piece.number) + ">";
    }
    return spelled;
}

std::string CodeName(TextCode code, int number = 0) {
    return "<" + std::to_string(static_cast<int>(code)) + ":" + std::to_string(number) + ">";
}

TEST(TextCodes, SplitsCodesFromCharacters) {
    struct Case {
        std::string written, spelled;
    };
    const Case cases[] = {
        {"m^u2", "m " + CodeName(TextCode::Superscript) + " 2"},
        {"H^d2O", "H " + CodeName(TextCode::Subscript) + " 2 O"},
        {"^cC^BL", CodeName(TextCode::Middle) + " C " + CodeName(TextCode::OverlayQuarter) + " L"},
        {"AB^3", "A B " + CodeName(TextCode::Squeeze, 3)},
        {"^$5A", CodeName(TextCode::PenColour, 5) + " A"},
        {"^\"A^&", CodeName(TextCode::GothicFace) + " A " + CodeName(TextCode::OwnFace)},
        // Not codes: drawn as written.
        {"^$A", "^ $ A"},
        {"2^x", "2 ^ x"},
        {"A^", "A ^"},
        {"^^", "^ ^"},
        // "^*" to "^^" is drawn as written, the marks left out.
        {"^*^u2^^^u3", "^ u 2 " + CodeName(TextCode::Superscript) + " 3"},
        {"^*^d", "^ d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Spelled(c.written), c.spelled) << c.written;
}

TEST(TextCodes, NeverReadsTheSecondByteOfACharacterAsACode) {
    // "タ" is 0x83 0x5E: its second byte is the code of "^".
    EXPECT_EQ(Spelled(Cp932("タu")), "タ u");
    EXPECT_EQ(Spelled(Cp932("タ^u2")), "タ " + CodeName(TextCode::Superscript) + " 2");
}

struct Cell {
    double x, bottom, scale;
};

std::vector<Cell> CellsOf(const TextLayout& layout) {
    std::vector<Cell> cells;
    for (const PlacedCharacter& c : layout.characters)
        cells.push_back({c.x, c.bottom, c.scale});
    return cells;
}

TEST(TextLayout, SetsEachCharacterInItsCell) {
    // Width 4, height 4, spacing 1: a two-byte character takes 4 and 1, a
    // one-byte character 2 and 0.5; no spacing after the last one.
    struct Case {
        std::string text;
        std::vector<Cell> cells;
        double length;
    };
    const Case cases[] = {
        {"AB", {{0, 0, 1}, {2.5, 0, 1}}, 4.5},
        {"日本", {{0, 0, 1}, {5, 0, 1}}, 9},
        {"A日B", {{0, 0, 1}, {2.5, 0, 1}, {7.5, 0, 1}}, 9.5},
        {"ｶﾞｽ", {{0, 0, 1}, {2.5, 0, 1}, {5, 0, 1}}, 7},
        // Raised, lowered and middle characters are half as large, their
        // cell and spacing too.
        {"m^u2", {{0, 0, 1}, {2.5, 2, 0.5}}, 3.5},
        {"H^d2O", {{0, 0, 1}, {2.5, 0, 0.5}, {3.75, 0, 1}}, 5.75},
        {"^cA", {{0, 1, 0.5}}, 1},
        // Overlaid three quarters as large over the middle of the cell before.
        {"○^oア", {{0, 0, 1}, {0.5, 0.5, 0.75}}, 4},
        {"○^w99", {{0, 0, 1}, {0.5, 0.5, 0.75}, {2, 0.5, 0.75}}, 4},
        // Half, a quarter or none of a step after the character before.
        {"AB^bC", {{0, 0, 1}, {2.5, 0, 1}, {3.75, 0, 1}}, 5.75},
        {"A^BB", {{0, 0, 1}, {0.625, 0, 1}}, 2.625},
        {"A^nB", {{0, 0, 1}, {0, 0, 1}}, 2},
        // Codes that change the look take no room.
        {"^!^/A^#^$3B^\"C^&^%D", {{0, 0, 1}, {2.5, 0, 1}, {5, 0, 1}, {7.5, 0, 1}}, 9.5},
        // A code with nothing after it.
        {"A^u", {{0, 0, 1}}, 2},
        {"^bA", {{0, 0, 1}}, 2},
    };
    for (const Case& c : cases) {
        const TextLayout layout = LayOutText(Cp932(c.text), {4, 4, 1});
        const std::vector<Cell> cells = CellsOf(layout);
        ASSERT_EQ(cells.size(), c.cells.size()) << c.text;
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_DOUBLE_EQ(cells[i].x, c.cells[i].x) << c.text << " #" << i;
            EXPECT_DOUBLE_EQ(cells[i].bottom, c.cells[i].bottom) << c.text << " #" << i;
            EXPECT_DOUBLE_EQ(cells[i].scale, c.cells[i].scale) << c.text << " #" << i;
        }
        EXPECT_DOUBLE_EQ(layout.length(), c.length) << c.text;
    }
}

TEST(TextLayout, GivesACharacterThatCp932LacksAWholeCell) {
    // "é" and an emoji (a surrogate pair) as a read for DXF keeps them.
    const std::string text = "A\xFF"
                             "00E9"
                             "B^u\xFF"
                             "D83D\xFF"
                             "DE00";
    const TextLayout layout = LayOutText(text, {4, 4, 1});
    ASSERT_EQ(layout.characters.size(), 4u);
    EXPECT_EQ(layout.characters[1].cp932, "\xFF"
                                          "00E9");
    EXPECT_TRUE(layout.characters[1].twoByte);
    EXPECT_DOUBLE_EQ(layout.characters[2].x, 7.5);
    EXPECT_EQ(layout.characters[3].cp932, "\xFF"
                                          "D83D\xFF"
                                          "DE00");
    EXPECT_DOUBLE_EQ(layout.characters[3].scale, 0.5);
    EXPECT_DOUBLE_EQ(layout.characters[3].x, 10);
}

TEST(TextLayout, SqueezesTheTextByTheCellsADigitCodeNames) {
    // Four one-byte cells of 2 with spacing 0.5 (9.5), less two cells and
    // their spacing.
    TextLayout layout = LayOutText("ABCD^2", {4, 4, 1});
    EXPECT_DOUBLE_EQ(layout.naturalLength, 9.5);
    EXPECT_DOUBLE_EQ(layout.length(), 4.5);
    // Never below a tenth of the text, however many cells are named.
    layout = LayOutText("A^9", {4, 4, 1});
    EXPECT_DOUBLE_EQ(layout.length(), 0.2);
}

TEST(TextLayout, CarriesTheLookOfCodesToTheirCharacters) {
    const TextLayout layout = LayOutText("^!^/A^#^$3B^\"C^&D", {4, 4, 0});
    ASSERT_EQ(layout.characters.size(), 4u);
    EXPECT_TRUE(layout.characters[0].look.bold);
    EXPECT_TRUE(layout.characters[0].look.italic);
    EXPECT_FALSE(layout.characters[1].look.bold);
    EXPECT_EQ(layout.characters[1].look.penColour, 3);
    EXPECT_TRUE(layout.characters[2].look.gothic);
    EXPECT_FALSE(layout.characters[3].look.gothic);
    EXPECT_EQ(layout.characters[3].look.penColour, 3);
}

TEST(TextLayout, DrawsUnderlinesAndStrikeOutsUnderTheirCells) {
    const TextLayout layout = LayOutText("^_AB^#C^-^$2D", {4, 4, 1});
    ASSERT_EQ(layout.rules.size(), 2u);
    EXPECT_DOUBLE_EQ(layout.rules[0].from, 0);
    EXPECT_DOUBLE_EQ(layout.rules[0].to, 4.5);
    EXPECT_LT(layout.rules[0].height, 0.5);
    EXPECT_DOUBLE_EQ(layout.rules[1].from, 7.5);
    EXPECT_DOUBLE_EQ(layout.rules[1].to, 9.5);
    EXPECT_DOUBLE_EQ(layout.rules[1].height, 2);
    EXPECT_EQ(layout.rules[1].penColour, 2);
}

} // namespace
} // namespace torvane::testing
