// SPDX-License-Identifier: MIT
// The archive primitives of the reader, fed with bytes from the test writer.
#include "formats/archive/ArchiveReader.h"
#include "support/ByteWriter.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace torvane::archive {
namespace {

using messages::Message;
using messages::MessageId;
using testing::ByteWriter;
using testing::LengthForm;

// Each open destroys the previous reader before archive.bin is written again, then keeps the new
// reader on the heap so the reference handed back stays valid until the next open or the end of
// the test.
class ArchiveTest : public ::testing::Test {
protected:
    ArchiveReader& open(const ByteWriter& out) {
        reader.reset();
        Result<ArchiveReader> opened = ArchiveReader::Open(dir.write("archive.bin", out.bytes()));
        EXPECT_TRUE(opened);
        reader = std::make_unique<ArchiveReader>(std::move(*opened));
        return *reader;
    }

    // Runs `read` and returns the error it raises; fails the test if none.
    ArchiveError errorOf(const std::function<void()>& read) {
        // If `read` returns without throwing, the failure is recorded and a value-initialised
        // ArchiveError comes back, so the caller's checks on its offset and reason still run.
        try {
            read();
        } catch (const ArchiveError& e) {
            return e;
        }
        ADD_FAILURE() << "no error raised";
        return {};
    }

    testing::TempDir dir;
    std::unique_ptr<ArchiveReader> reader;
};

// One string to write: its byte length and the form of length prefix the writer puts before it.
struct AnsiCase {
    size_t length;
    LengthForm form;
};

TEST_F(ArchiveTest, ReadsAnsiStringsInEveryLengthForm) {
    // The lengths sit on both sides of the points where the shortest prefix grows; the
    // damaged-length cases below show the forms: one byte, then a 16-bit word after 0xFF, then a
    // 32-bit value after 0xFFFF.
    const AnsiCase cases[] = {
        {0, LengthForm::Shortest},     {254, LengthForm::Shortest},   {255, LengthForm::Shortest},
        {300, LengthForm::Shortest},   {65533, LengthForm::Shortest}, {65534, LengthForm::Shortest},
        {70000, LengthForm::Shortest}, {5, LengthForm::Word},         {5, LengthForm::Escape32},
        {0, LengthForm::Escape32},
    };
    for (const AnsiCase& c : cases) {
        std::string text(c.length, '\0');
        // Byte i is i * 7 + 1 modulo 256, so every text longer than 73 bytes holds a zero: i = 73
        // gives 512, which wraps to 0.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>(i * 7 + 1); // zero bytes included
        ByteWriter out;
        out.ansiString(text, c.form);
        // The sentinel after the string shows that reading the string consumed exactly its own
        // bytes.
        out.u8(0x5A);
        ArchiveReader& in = open(out);
        EXPECT_EQ(in.string(), text) << c.length;
        EXPECT_EQ(in.u8(), 0x5A) << "next field after a string of " << c.length;
    }
}

// Unicode strings come back as CP932 bytes whatever their length form; the reader counts every
// Unicode string it reads, the empty one included, and every character it had to replace with '?'.
TEST_F(ArchiveTest, ConvertsUnicodeStringsToCp932AndCountsReplacements) {
    ByteWriter out;
    out.unicodeString(testing::Utf8ToUtf16("図面"));
    out.unicodeString(testing::Utf8ToUtf16(std::string(300, 'x')));      // word length
    out.unicodeString(testing::Utf8ToUtf16("ab"), LengthForm::Escape32); // 32-bit length
    out.unicodeString(testing::Utf8ToUtf16("ä€😀名"));                    // three without CP932 form
    out.unicodeString(u"");
    out.u8(0x5A);
    ArchiveReader& in = open(out);
    EXPECT_EQ(in.string(), "\x90\x7D\x96\xCA");
    EXPECT_EQ(in.string(), std::string(300, 'x'));
    EXPECT_EQ(in.string(), "ab");
    // The emoji is a surrogate pair but still becomes one '?', so the three replacements are ä, €
    // and the emoji, while 名 has a CP932 form.
    EXPECT_EQ(in.string(), "???\x96\xBC");
    EXPECT_EQ(in.string(), "");
    EXPECT_EQ(in.u8(), 0x5A);
    EXPECT_EQ(in.unicodeStrings(), 5u);
    EXPECT_EQ(in.replacedCharacters(), 3u);
}

// A lone high surrogate followed by an ordinary unit is replaced on its own, and the 'b' after it
// survives.
TEST_F(ArchiveTest, UnpairedSurrogateBecomesOneReplacedCharacter) {
    ByteWriter out;
    out.unicodeString(std::u16string{u'a', static_cast<char16_t>(0xD800), u'b'});
    ArchiveReader& in = open(out);
    EXPECT_EQ(in.string(), "a?b");
    EXPECT_EQ(in.replacedCharacters(), 1u);
}

// Raw bytes to read, the offset the error must report, and the message it must carry.
struct DamagedStringCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t stopOffset;
    Message reason;
};

TEST_F(ArchiveTest, DamagedStringLengthsFailAtTheStringsStart) {
    // Each case begins with one byte that u8 consumes, so the string starts at offset 1. The
    // Unicode length 0x7FFFFFFF units is reported in bytes: 2 × 2147483647 = 4294967294.
    const DamagedStringCase cases[] = {
        {"ANSI length of 4 GB",
         {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         1,
         {MessageId::StringPastEnd, {"4294967295"}}},
        {"Unicode length of 2 G units",
         {0x01, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
         1,
         {MessageId::StringPastEnd, {"4294967294"}}},
        {"repeated Unicode marker",
         {0x01, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00},
         1,
         {MessageId::RepeatedUnicodeMarker, {}}},
        {"length beyond the file", {0x01, 0x10, 'a', 'b'}, 1, {MessageId::StringPastEnd, {"16"}}},
        // The missing piece of the length prefix is the field that cannot be read.
        {"file ends in the length", {0x01, 0xFF, 0x10}, 2, {MessageId::UnexpectedEnd, {}}},
    };
    for (const DamagedStringCase& c : cases) {
        ByteWriter out;
        out.raw(c.bytes);
        ArchiveReader& in = open(out);
        in.u8();
        // Only the string read may throw; the leading u8 must succeed for the offset check to mean
        // anything.
        ArchiveError e = errorOf([&] { in.string(); });
        EXPECT_EQ(e.offset, c.stopOffset) << c.name;
        EXPECT_EQ(e.reason, c.reason) << c.name;
    }
}

// 65534 and 65535 lie on either side of the boundary between the two count forms, and 0xFFFFFFFF
// is the largest 32-bit count.
TEST_F(ArchiveTest, ReadsCountsInBothForms) {
    ByteWriter out;
    out.count(0);
    out.count(65534);
    out.count(65535);
    out.count(0xFFFFFFFFu);
    ArchiveReader& in = open(out);
    EXPECT_EQ(in.count(), 0u);
    EXPECT_EQ(in.count(), 65534u);
    EXPECT_EQ(in.count(), 65535u);
    EXPECT_EQ(in.count(), 0xFFFFFFFFu);
}

TEST_F(ArchiveTest, ReadsTagsInEveryForm) {
    ByteWriter out;
    out.newClassTag("CDataSen", 700);
    out.classReference(5);
    out.classReference(0x7FFE);
    out.classReference(0x7FFF); // long form
    out.longClassReference(3);
    ArchiveReader& in = open(out);
    // The argument 2048 is the longest class name accepted, as the two tests below show: 3000
    // fails and 2048 passes.
    Tag first = in.tag(2048);
    EXPECT_TRUE(first.isNewClass);
    EXPECT_EQ(first.className, "CDataSen");
    // The references are read back in the order they were written; 0x7FFF written through
    // classReference and 3 written in the long form both come back as plain indices.
    for (uint32_t index : {5u, 0x7FFEu, 0x7FFFu, 3u}) {
        Tag tag = in.tag(2048);
        EXPECT_FALSE(tag.isNewClass);
        EXPECT_EQ(tag.classIndex, index);
    }
}

// The two-byte field in front puts the tag at offset 2, and the error must point at the tag's
// start rather than at the name inside it.
TEST_F(ArchiveTest, OverlongClassNameFailsAtItsTag) {
    ByteWriter out;
    out.u16(0);
    out.newClassTag(std::string(3000, 'C'), 700);
    ArchiveReader& in = open(out);
    in.u16();
    ArchiveError e = errorOf([&] { in.tag(2048); });
    EXPECT_EQ(e.offset, 2u);
    EXPECT_EQ(e.reason, (Message{MessageId::ClassNameTooLong, {"3000"}}));
}

// The limit is inclusive: a name of exactly 2048 characters is read in full.
TEST_F(ArchiveTest, ClassNameOfTheLimitIsAccepted) {
    ByteWriter out;
    out.newClassTag(std::string(2048, 'C'), 700);
    ArchiveReader& in = open(out);
    EXPECT_EQ(in.tag(2048).className.size(), 2048u);
}

// After the 4-byte integer only 2 bytes remain, so the 8-byte f64 must fail at offset 4, where it
// begins, not at 6, where the file ends.
TEST_F(ArchiveTest, ShortReadsReportWhereTheFieldBegins) {
    ByteWriter out;
    out.u32(7);
    out.u8(1);
    out.u8(2);
    ArchiveReader& in = open(out);
    EXPECT_EQ(in.i32(), 7);
    ArchiveError e = errorOf([&] { in.f64(); });
    EXPECT_EQ(e.offset, 4u);
}

} // namespace
} // namespace torvane::archive
