// SPDX-License-Identifier: MIT
// The builder must lay out bytes exactly as the file format describes them,
// since every reader test trusts it.
#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::testing {
namespace {

// Clamps n to the size, so a short output yields a shorter prefix and the comparison fails instead
// of reading past the end.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min(n, bytes.size()))};
}

// One case: the text length, the length form requested, and the exact bytes expected before the
// text.
struct StringCase {
    size_t length;
    LengthForm form;
    std::vector<uint8_t> prefix;
};

// In Shortest form, lengths up to 254 take one byte. Longer ones take 0xFF plus a little-endian
// word, e.g. 300 = 0x012C gives FF 2C 01. From 65534 the form switches to FF FF FF plus a 32-bit
// length.
TEST(ByteWriter, WritesAnsiStringLengthsInTheirForms) {
    const StringCase cases[] = {
        {0, LengthForm::Shortest, {0x00}},
        {254, LengthForm::Shortest, {0xFE}},
        {255, LengthForm::Shortest, {0xFF, 0xFF, 0x00}},
        {300, LengthForm::Shortest, {0xFF, 0x2C, 0x01}},
        {65533, LengthForm::Shortest, {0xFF, 0xFD, 0xFF}},
        // FF FE FF would be the Unicode marker, FF FF FF the escape.
        {65534, LengthForm::Shortest, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, LengthForm::Shortest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {3, LengthForm::Word, {0xFF, 0x03, 0x00}},
        {3, LengthForm::Escape32, {0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00}},
    };
    for (const StringCase& c : cases) {
        ByteWriter out;
        std::string text(c.length, 'a');
        out.ansiString(text, c.form);
        // The total is the prefix plus one byte per character, so the text follows the prefix
        // unchanged.
        EXPECT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Prefix(out.bytes(), c.prefix.size()), c.prefix) << c.length;
    }
}

// The count byte 4 counts UTF-16 code units, not characters. It covers 'a', 0x56F3, and the
// surrogate pair D83D DE00 for the emoji, each unit written little-endian.
TEST(ByteWriter, WritesUnicodeStringsWithMarkerAndCodeUnits) {
    ByteWriter out;
    out.unicodeString(Utf8ToUtf16("a図😀"));
    const std::vector<uint8_t> expected = {0xFF, 0xFE, 0xFF, 0x04, 0x61, 0x00,
                                           0xF3, 0x56, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(out.bytes(), expected);
}

// 65534 still fits the 2-byte count, but 65535 is written as FF FF followed by a 32-bit count. A
// class reference sets bit 0x8000, so 5 becomes 0x8005, written 05 80. The value 0x7FFF cannot use
// the short form: it is written as the word 0x7FFF followed by the 32-bit 0x80007FFF. A new class
// tag is FF FF, then schema 600 = 0x0258, then the name length 8 as a word, then the name.
TEST(ByteWriter, WritesCountsAndClassTags) {
    ByteWriter out;
    out.count(65534);
    out.count(65535);
    out.classReference(5);
    out.classReference(0x7FFF);
    out.newClassTag("CDataSen", 600);
    const std::vector<uint8_t> expected = {
        0xFE, 0xFF,                         // 65534
        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, // 65535
        0x05, 0x80,                         // reference 5
        0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80, // reference 0x7FFF, long form
        0xFF, 0xFF, 0x58, 0x02, 0x08, 0x00, 'C', 'D', 'a', 't', 'a', 'S', 'e', 'n'};
    EXPECT_EQ(out.bytes(), expected);
}

// A record whose class was already written starts with that class's running index ORed with
// 0x8000, little-endian. So the second line starts with 01 80 and the second arc with 03 80.
TEST(JwwBuilder, NumbersClassesAndObjectsInOneRunningIndex) {
    JwwBuilder b(700);
    b.add(MakeLine(1)); // CDataSen is class 1, the line object 2
    b.add(MakeArc(2));  // CDataEnko is class 3, the arc object 4
    b.add(MakeLine(3)); // refers to class 1
    b.add(MakeArc(4));  // refers to class 3
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // Reads the first two bytes of entity i at the offset the builder reports.
    auto tagAt = [&](size_t i) {
        return std::vector<uint8_t>(bytes.begin() + layout.entityOffsets[i],
                                    bytes.begin() + layout.entityOffsets[i] + 2);
    };
    EXPECT_EQ(tagAt(0), (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(tagAt(1), (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(tagAt(2), (std::vector<uint8_t>{0x01, 0x80}));
    EXPECT_EQ(tagAt(3), (std::vector<uint8_t>{0x03, 0x80}));
}

// An empty version 700 drawing's fixed sections must add up exactly to where the entity list
// begins. The table parts are counted as 257 entries of 17 bytes and 33 entries of 85 bytes.
TEST(JwwBuilder, EmptyVersion7HeaderHasTheDocumentedSize) {
    JwwBuilder b(700);
    DrawingLayout layout;
    b.build(&layout);
    const size_t expected = 13 + 2376 + 56 + 28 + 72 + 272 + 44 + 52 + 280 + 168 + 160 + 128 + 164 +
                            144 + (2056 + 257 * 17 + 528 + 33 * 85) + 280 + 100;
    EXPECT_EQ(layout.entityListOffset, expected);
}

// Expected record sizes for one version, excluding the 2-byte class reference.
struct RecordSizeCase {
    int32_t version;
    size_t line, arc, point, pointWithExtras, solid, solidWithColor, block;
};

// Each kind is added twice, and only the second record of each kind is measured. That way it
// starts with a 2-byte class reference rather than a full class tag, which record() subtracts.
// Every size is 2 bytes larger in version 351 than in 350.
TEST(JwwBuilder, RecordSizesFollowTheVersion) {
    const RecordSizeCase cases[] = {
        {351, 47, 75, 35, 55, 79, 83, 59},
        {350, 45, 73, 33, 53, 77, 81, 57},
    };
    for (const RecordSizeCase& c : cases) {
        JwwBuilder b(c.version);
        b.add(MakeLine(1)); // every record after the first one starts with a 2-byte reference
        b.add(MakeLine(2));
        b.add(MakeArc(3));
        b.add(MakeArc(4));
        b.add(MakePoint(5, 1));
        b.add(MakePoint(6, 1));
        // This line type makes the point record 20 bytes longer (55 vs 35 in version 351).
        b.add(MakePoint(7, kPointWithExtrasLineType));
        b.add(MakeSolid(8, 9));
        b.add(MakeSolid(9, 9));
        // This colour makes the solid record 4 bytes longer (83 vs 79).
        b.add(MakeSolid(10, kSolidWithRgbLineColor));
        b.add(MakeBlockInsert(11, 1));
        b.add(MakeBlockInsert(12, 1));
        DrawingLayout layout;
        b.build(&layout);
        auto record = [&](size_t i) {
            // The last entity's record ends where the block list begins.
            size_t end = i + 1 < layout.entityOffsets.size() ? layout.entityOffsets[i + 1]
                                                             : layout.blockListOffset;
            return end - layout.entityOffsets[i] - 2;
        };
        EXPECT_EQ(record(1), c.line) << c.version;
        EXPECT_EQ(record(3), c.arc) << c.version;
        EXPECT_EQ(record(5), c.point) << c.version;
        EXPECT_EQ(record(6), c.pointWithExtras) << c.version;
        EXPECT_EQ(record(8), c.solid) << c.version;
        EXPECT_EQ(record(9), c.solidWithColor) << c.version;
        EXPECT_EQ(record(11), c.block) << c.version;
    }
}

} // namespace
} // namespace torvane::testing
