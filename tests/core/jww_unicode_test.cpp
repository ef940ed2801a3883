// SPDX-License-Identifier: MIT
// Strings in MFC's Unicode form, as current Jw_cad releases write every
// string of a version-7.00 drawing, and the 32-bit length escape.
#include "JwwReadFixture.h"
#include "support/MessageChecks.h"
#include "support/SampleEntities.h"

#include <set>

namespace torvane {
namespace {

using namespace torvane::testing;
namespace fs = std::filesystem;

class JwwUnicodeTest : public JwwReadTest {};

// CP932 forms of the Japanese strings used below.
const std::string kZumen = Bytes({0x90, 0x7D, 0x96, 0xCA});                         // 図面
const std::string kMoji = Bytes({0x95, 0xB6, 0x8E, 0x9A});                          // 文字
const std::string kMsFullWidth = Bytes({0x82, 0x6C, 0x82, 0x72});                   // ＭＳ
const std::string kBlock = Bytes({0x83, 0x75, 0x83, 0x8D, 0x83, 0x62, 0x83, 0x4E}); // ブロック
const std::string kIro = Bytes({0x90, 0x46});                                       // 色
const std::string kSenshu = Bytes({0x90, 0xFC, 0x8E, 0xED});                        // 線種
const std::string kSou = Bytes({0x91, 0x77});                                       // 層
const std::string kShashin = Bytes({0x8E, 0xCA, 0x90, 0x5E});                       // 写真

// In Unicode mode every string comes back in CP932, and each character without a CP932 form
// becomes a single '?'.
TEST_F(JwwUnicodeTest, EveryKindOfStringIsConvertedToCp932) {
    JwwBuilder b(700, StringMode::Unicode);
    b.header.values.memo = "図面メモ€"; // the euro sign has no CP932 form
    b.header.layers[17].name = "層";
    b.header.layerGroups[2].name = "図面";
    b.header.extendedColors[5].name = "色";
    b.header.extendedLineTypes[6].name = "線種";
    b.add(MakeText(1, "ＭＳ", "文字😀"));
    Dimension dimension = MakeDimension(2);
    dimension.text.text = "図面";
    b.add(dimension);
    BlockDefinition def;
    def.name = "ブロック";
    def.entities.add(MakeText(3, "ＭＳ", "ä"));
    b.addBlockDefinition(def);
    b.addImage("写真.bmp", {1, 2, 3, 4});
    fs::path destination = dir.makeFolder("dest");
    // A destination folder makes the reader write the embedded image there under its UTF-8 name,
    // while the entry name in the document is converted.
    doc.images.destinationFolder = destination.string() + "/";
    // The option values are passed straight to the fixture's read helper.
    ASSERT_TRUE(read(b.build(), {true, true, {}})) << doc.report.reason;

    EXPECT_EQ(doc.header.memo, kZumen + Bytes({0x83, 0x81, 0x83, 0x82}) + "?");
    EXPECT_EQ(doc.layers[17].name, kSou);
    // A layer next to the named one stays empty, so names are not shifted between entries.
    EXPECT_EQ(doc.layers[16].name, "");
    EXPECT_EQ(doc.layerGroups[2].name, kZumen);
    EXPECT_EQ(doc.extendedColors[5].name, kIro);
    EXPECT_EQ(doc.extendedLineTypes[6].name, kSenshu);
    ASSERT_EQ(doc.entities.texts.size(), 1u);
    EXPECT_EQ(doc.entities.texts[0].fontName, kMsFullWidth);
    EXPECT_EQ(doc.entities.texts[0].text, kMoji + "?");
    ASSERT_EQ(doc.entities.dimensions.size(), 1u);
    EXPECT_EQ(doc.entities.dimensions[0].text.text, kZumen);
    // The dimension's font name comes from MakeDimension and is unaffected by conversion.
    EXPECT_EQ(doc.entities.dimensions[0].text.fontName, "dimfont");
    ASSERT_EQ(doc.blockDefinitions.size(), 1u);
    EXPECT_EQ(doc.blockDefinitions[0].name, kBlock);
    EXPECT_EQ(doc.blockDefinitions[0].entities.texts.at(0).text, "?");
    ASSERT_EQ(doc.images.entries.size(), 1u);
    EXPECT_EQ(doc.images.entries[0].name, kShashin + ".bmp");
    EXPECT_EQ(ReadFile(destination / "写真.bmp"), (std::vector<uint8_t>{1, 2, 3, 4}));

    // Memo, 256 layer and 16 group names, 257 + 33 extended names, two
    // strings per text (three texts), the block name and the image name.
    EXPECT_EQ(doc.report.unicodeStrings, 1u + 256 + 16 + 257 + 33 + 6 + 1 + 1);
    // The three replacements are the euro sign, the emoji and the "ä".
    EXPECT_EQ(doc.report.replacedCharacters, 3u);
}

// Three hundred characters exceed the one-byte length, so the Unicode string must carry the longer
// length form; each character becomes two CP932 bytes.
TEST_F(JwwUnicodeTest, LongUnicodeStringsUseTheWordLength) {
    JwwBuilder b(700, StringMode::Unicode);
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "図";
    b.add(MakeText(1, "f", longText));
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += Bytes({0x90, 0x7D});
    EXPECT_EQ(doc.entities.texts.at(0).text, expected);
    EXPECT_EQ(doc.report.replacedCharacters, 0u);
}

// ANSI strings may also use the 32-bit length form, even for a short memo. A 70000-character text
// needs it because the count exceeds 16 bits.
TEST_F(JwwUnicodeTest, AnsiStringsWithThe32BitEscapeAreAccepted) {
    JwwBuilder b(600);
    ByteWriter memo;
    memo.ansiString("escaped memo", LengthForm::Escape32);
    b.header.rawMemo = memo.take();
    ByteWriter text;
    text.newClassTag("CDataMoji", 600);
    WriteRecord(text, RecordFormat{600}, MakeText(1, "", ""));
    std::vector<uint8_t> record = text.take();
    // The text string is the record's last field, so its zero length byte is the last byte.
    // Removing it lets the long string take its place.
    record.pop_back(); // the empty text string
    ByteWriter escaped;
    escaped.raw(record);
    escaped.ansiString(std::string(70000, 'w'), LengthForm::Escape32);
    b.addRawEntityBytes(escaped.bytes());
    // The raw entity bytes are not counted by the builder, so the entity count is given by hand.
    b.entityCountOverride = 1;
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    EXPECT_EQ(doc.header.memo, "escaped memo");
    EXPECT_EQ(doc.entities.texts.at(0).text, std::string(70000, 'w'));
    // Only strings in the Unicode form are counted, and these are ANSI.
    EXPECT_EQ(doc.report.unicodeStrings, 0u);
}

} // namespace
} // namespace torvane
