// SPDX-License-Identifier: MIT
// Block definitions and the embedded-image section of JWW drawings.
#include "JwwReadFixture.h"
#include "formats/archive/EntityReader.h"
#include "support/MessageChecks.h"
#include "support/SampleEntities.h"

#include <algorithm>
#include <set>

namespace torvane {
namespace {

using namespace torvane::testing;
namespace fs = std::filesystem;

// Reads JWW drawings built by JwwBuilder that hold block definitions and, in version 700 files, an
// embedded-image section. Each test checks what the fixture's read leaves in the document and on
// disk. Block definitions are read after the entity list with the same class numbering, so a class
// introduced in either is later referred to by number. The read options decide whether image
// entries are listed, written to a destination folder, or both. Writing accepts only plain file
// names, may ask for a folder through a callback, and the listing stays within a memory limit
// derived from the file size.
class JwwBlocksTest : public JwwReadTest {};

// A definition with no entities, referenced once; its number also seeds its common fields.
BlockDefinition MakeDefinition(int32_t number, int32_t timeStamp, std::string name) {
    BlockDefinition def;
    def.common = MakeCommon(number);
    def.number = number;
    def.referenced = 1;
    def.timeStamp = timeStamp;
    def.name = std::move(name);
    return def;
}

TEST_F(JwwBlocksTest, DefinitionsAreReadWithTheirEntities) {
    // The same three definitions are read at four versions. The first names a class the entity
    // list did not use, the second inserts the first, and the third is empty and unnamed.
    for (int32_t version : {300, 351, 600, 700}) {
        SCOPED_TRACE(version);
        JwwBuilder b(version);
        b.add(MakeLine(1));
        b.add(MakeBlockInsert(2, 10));
        BlockDefinition first = MakeDefinition(10, -1, "first");
        first.entities.add(MakeLine(3)); // refers to CDataSen of the entity list
        first.entities.add(MakeText(4)); // names CDataMoji for the first time
        first.entities.add(MakeText(5));
        BlockDefinition second = MakeDefinition(11, 12345, "second");
        second.entities.add(MakeBlockInsert(6, 10));
        BlockDefinition third = MakeDefinition(12, -5, "");
        b.addBlockDefinition(first);
        b.addBlockDefinition(second);
        b.addBlockDefinition(third);
        ASSERT_TRUE(read(b.build())) << doc.report.reason;

        EXPECT_EQ(doc.header.blockDefinitionCount, 3);
        ASSERT_EQ(doc.blockDefinitions.size(), 3u);
        const BlockDefinition& d1 = doc.blockDefinitions[0];
        EXPECT_EQ(d1.number, 10);
        EXPECT_EQ(d1.referenced, 1);
        EXPECT_EQ(d1.timeStamp, 1); // negative: its position
        EXPECT_EQ(d1.name, "first");
        EXPECT_EQ(d1.common.group, first.common.group);
        EXPECT_EQ(d1.common.flags, first.common.flags);
        EXPECT_EQ(d1.entityCount, 3);
        ASSERT_EQ(d1.entities.lines.size(), 1u);
        ASSERT_EQ(d1.entities.texts.size(), 2u);
        EXPECT_EQ(d1.entities.order[1].kind, kText);
        EXPECT_EQ(d1.entities.lines[0].endY, MakeLine(3).endY);
        EXPECT_EQ(d1.entities.texts[1].angle, MakeText(5).angle);
        EXPECT_EQ(doc.blockDefinitions[1].timeStamp, 12345);
        EXPECT_EQ(doc.blockDefinitions[1].name, "second");
        ASSERT_EQ(doc.blockDefinitions[1].entities.blocks.size(), 1u);
        EXPECT_EQ(doc.blockDefinitions[1].entities.blocks[0].definitionNumber, 10);
        // A stamp of -5 on the third definition becomes its position, 3, while a positive stamp
        // such as 12345 is kept as stored.
        EXPECT_EQ(doc.blockDefinitions[2].timeStamp, 3);
        EXPECT_EQ(doc.blockDefinitions[2].entityCount, 0);
        EXPECT_EQ(doc.entities.size(), 2u);
    }
}

TEST_F(JwwBlocksTest, BlockDefinitionsShareTheClassNumberingOfTheEntityList) {
    // Entity list: CDataSen = 1, line = 2. First definition: CDataList = 3,
    // definition = 4, its line refers to 1 (object 5). Second definition
    // refers to CDataList 3.
    JwwBuilder b(700);
    b.add(MakeLine(1));
    BlockDefinition def = MakeDefinition(1, 0, "b");
    def.entities.add(MakeLine(2));
    b.addBlockDefinition(def);
    b.addBlockDefinition(def);
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // The added sizes come to 46 bytes past the definition's start, where the tag of its first
    // inner entity begins.
    const size_t firstLine = layout.blockDefinitionOffsets[0] + 2 + 2 + 2 + 9 + 15 + 12 + 2 + 2;
    EXPECT_EQ(bytes[firstLine], 0x01);
    EXPECT_EQ(bytes[firstLine + 1], 0x80);
    // The second definition opens with a reference to class 3 instead of a new-class tag, because
    // the first definition introduced that class.
    EXPECT_EQ(bytes[layout.blockDefinitionOffsets[1]], 0x03);
    EXPECT_EQ(bytes[layout.blockDefinitionOffsets[1] + 1], 0x80);
    ASSERT_TRUE(read(bytes)) << doc.report.reason;
    ASSERT_EQ(doc.blockDefinitions.size(), 2u);
    EXPECT_EQ(doc.blockDefinitions[1].entities.lines.size(), 1u);
}

TEST_F(JwwBlocksTest, ClassFirstNamedInsideADefinitionIsReferredToLater) {
    JwwBuilder b(700);
    BlockDefinition def = MakeDefinition(1, 0, "b");
    def.entities.add(MakeArc(1));
    def.entities.add(MakeArc(2));
    b.addBlockDefinition(def);
    b.addBlockDefinition(def);
    // The arc class is introduced inside the first definition and referred to by number from the
    // second, whose two arcs must still be read.
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    ASSERT_EQ(doc.blockDefinitions.size(), 2u);
    EXPECT_EQ(doc.blockDefinitions[1].entities.arcs.size(), 2u);
}

TEST_F(JwwBlocksTest, BytesAfterTheBlockDefinitionsOfOlderVersionsAreIgnored) {
    JwwBuilder b(600);
    b.add(MakeLine(1));
    b.trailingBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Version 600 has no image section, so even with both image switches the nine trailing bytes
    // stay unread and no entry is listed.
    ASSERT_TRUE(read(b.build(), {true, true, {}})) << doc.report.reason;
    EXPECT_TRUE(doc.images.entries.empty());
    EXPECT_EQ(doc.report.bytesRead + 9, doc.report.fileSize);
}

TEST_F(JwwBlocksTest, FileEndingInADefinitionKeepsWhatWasReadInFull) {
    JwwBuilder b(700);
    BlockDefinition def = MakeDefinition(7, 0, "def");
    for (int i = 0; i < 3; ++i)
        def.entities.add(MakeLine(i));
    b.addBlockDefinition(def);
    b.addBlockDefinition(MakeDefinition(8, 0, "second"));
    b.addBlockDefinition(MakeDefinition(9, 0, "third"));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // Ten bytes before the second definition lies inside the first definition's last inner line.
    bytes.resize(layout.blockDefinitionOffsets[1] - 10); // inside the third line
    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(doc.header.blockDefinitionCount, 3);
    ASSERT_EQ(doc.blockDefinitions.size(), 3u);
    EXPECT_EQ(doc.blockDefinitions[0].number, 7);
    EXPECT_EQ(doc.blockDefinitions[0].name, "def");
    EXPECT_EQ(doc.blockDefinitions[0].entities.size(), 2u);
    // Definitions not reached are still present to match the count, with number zero and an empty
    // name.
    EXPECT_EQ(doc.blockDefinitions[1].number, 0);
    EXPECT_EQ(doc.blockDefinitions[1].name, "");
    // The file ends in the third line of the first definition.
    EXPECT_EQ(doc.report.reason,
              (messages::Message{
                  messages::MessageId::InBlockDefinition,
                  {messages::Message{
                       messages::MessageId::InEntity,
                       {messages::Message{messages::MessageId::UnexpectedEnd, {}}, "3", "3"}},
                   "1", "3"}}));
}

// Image data that differs at every position within a 256-byte cycle.
std::vector<uint8_t> ImageData(size_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 31 + seed + i / 251);
    return data;
}

// Every file below `root`, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    // Folders are listed as well as files, so a stray folder left by a write would show up too.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files.insert(fs::relative(entry.path(), root).string());
    return files;
}

class JwwImagesTest : public JwwReadTest {
protected:
    void SetUp() override {
        // The destination is given with a trailing slash and sits two levels below the temporary
        // folder, so a write that escaped it would still show up under dir.
        destination = dir.makeFolder("out/dest");
        doc.images.destinationFolder = destination.string() + "/";
    }

    // The first switch writes images and the second lists them; as the switch test shows, writing
    // also lists.
    const JwwReadOptions both{true, true, {}};
    fs::path destination;
};

TEST_F(JwwImagesTest, ExtractsImagesWithTheirExactBytes) {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    std::vector<uint8_t> photo = ImageData(5000, 1);
    std::vector<uint8_t> small = ImageData(10, 2);
    b.addImage("photo.bmp.gz", photo);
    // An entry without a name or data is listed but writes no file.
    b.addImage("", {});
    b.addImage("small.png", small);
    ASSERT_TRUE(read(b.build(), both)) << doc.report.reason;
    EXPECT_EQ(doc.report.bytesRead, doc.report.fileSize);

    ASSERT_EQ(doc.images.entries.size(), 3u);
    EXPECT_EQ(doc.images.entries[0].name, "photo.bmp.gz");
    EXPECT_EQ(doc.images.entries[0].size, 5000);
    EXPECT_EQ(doc.images.entries[1].name, "");
    EXPECT_EQ(doc.images.entries[1].size, 0);
    EXPECT_EQ(doc.images.entries[2].name, "small.png");
    EXPECT_EQ(ReadFile(destination / "photo.bmp.gz"), photo);
    EXPECT_EQ(ReadFile(destination / "small.png"), small);
    EXPECT_EQ(FilesUnder(destination), (std::set<std::string>{"photo.bmp.gz", "small.png"}));
}

TEST_F(JwwImagesTest, SwitchesDecideWhatIsListedAndWritten) {
    JwwBuilder b(700);
    b.addImage("a.bmp", ImageData(3000, 3));
    std::vector<uint8_t> bytes = b.build();

    // With both switches off, the image section is read past without listing or writing anything.
    ASSERT_TRUE(read(bytes, {false, false, {}})) << doc.report.reason;
    EXPECT_TRUE(doc.images.entries.empty());
    EXPECT_TRUE(FilesUnder(destination).empty());

    ASSERT_TRUE(read(bytes, {false, true, {}})) << doc.report.reason;
    ASSERT_EQ(doc.images.entries.size(), 1u);
    EXPECT_EQ(doc.images.entries[0].name, "a.bmp");
    EXPECT_EQ(doc.images.entries[0].size, 3000);
    EXPECT_TRUE(FilesUnder(destination).empty());

    ASSERT_TRUE(read(bytes, {true, false, {}})) << doc.report.reason;
    EXPECT_EQ(doc.images.entries.size(), 1u);
    EXPECT_EQ(FilesUnder(destination), (std::set<std::string>{"a.bmp"}));
}

TEST_F(JwwImagesTest, ImageFolderIsAskedForOnlyWhenAnImageIsWritten) {
    const fs::path asked = dir.makeFolder("asked");
    int calls = 0;
    JwwReadOptions options = both;
    // The callback counts its calls. It is asked once per read, and only when an image has data to
    // write; its folder then takes the place of the destination.
    options.imageFolder = [&]() -> std::optional<std::string> {
        ++calls;
        return asked.string() + "/";
    };
    JwwBuilder none(700);
    none.add(MakeLine(1));
    none.addImage("", {}); // an entry without an image writes nothing
    ASSERT_TRUE(read(none.build(), options)) << doc.report.reason;
    EXPECT_EQ(calls, 0);

    JwwBuilder two(700);
    two.addImage("a.bmp", ImageData(100, 1));
    two.addImage("b.bmp", ImageData(100, 2));
    ASSERT_TRUE(read(two.build(), options)) << doc.report.reason;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(FilesUnder(asked), (std::set<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(FilesUnder(destination).empty());

    // No folder: the read ends, keeping nothing of the images.
    options.imageFolder = [] { return std::optional<std::string>(); };
    // A callback that gives no folder makes the read throw ImageFolderError instead of returning
    // false.
    EXPECT_THROW(read(two.build(), options), ImageFolderError);
}

TEST_F(JwwImagesTest, NamesThatAreNotPlainFileNamesAreNeverWritten) {
    // Refused for writing: path parts and separators, drive-like names, the bare dot names, and
    // the drawing, figure and backup extensions in either case. The entries still list these names
    // unchanged.
    const std::string hostile[] = {"../x.bmp", "a/b.bmp",  "a\\b.bmp",  "..",    ".",
                                   "x:y.bmp",  "/abs.bmp", "other.jww", "B.BAK", "f.JWS"};
    JwwBuilder b(700);
    for (const std::string& name : hostile)
        b.addImage(name, ImageData(100, 4));
    b.addImage("ok.bmp", ImageData(100, 5));
    ASSERT_TRUE(read(b.build(), both)) << doc.report.reason;
    EXPECT_EQ(doc.images.entries.size(), std::size(hostile) + 1);
    EXPECT_EQ(doc.images.entries[0].name, "../x.bmp");
    EXPECT_EQ(FilesUnder(destination), (std::set<std::string>{"ok.bmp"}));
    // Only the fixture's drawing file, the two folders and ok.bmp exist, so no refused name
    // created a file anywhere under dir.
    EXPECT_EQ(FilesUnder(dir.path()),
              (std::set<std::string>{"drawing.jww", "out", "out/dest", "out/dest/ok.bmp"}));
}

TEST_F(JwwImagesTest, Cp932NameIsWrittenUnderItsUtf8Name) {
    JwwBuilder b(700);
    const std::string photoCp932 = Bytes({0x8E, 0xCA, 0x90, 0x5E}) + ".bmp"; // 写真.bmp
    b.addImage(photoCp932, ImageData(50, 6));
    ASSERT_TRUE(read(b.build(), both)) << doc.report.reason;
    ASSERT_EQ(doc.images.entries.size(), 1u);
    EXPECT_EQ(doc.images.entries[0].name, photoCp932);
    EXPECT_EQ(FilesUnder(destination), (std::set<std::string>{"写真.bmp"}));
    EXPECT_EQ(ReadFile(destination / "写真.bmp"), ImageData(50, 6));
}

TEST_F(JwwImagesTest, ImageThatCannotBeCreatedIsSkippedAndTheReadGoesOn) {
    // The entry's 5000 data bytes must still be passed over so that the next entry is read from
    // the right offset.
    fs::create_directory(destination / "taken.bmp"); // a folder of that name blocks the file
    JwwBuilder b(700);
    b.addImage("taken.bmp", ImageData(5000, 7));
    b.addImage("next.bmp", ImageData(20, 8));
    ASSERT_TRUE(read(b.build(), both)) << doc.report.reason;
    EXPECT_EQ(ReadFile(destination / "next.bmp"), ImageData(20, 8));
    EXPECT_TRUE(fs::is_directory(destination / "taken.bmp"));
}

TEST_F(JwwImagesTest, NamedImageOfSizeZeroHasNoData) {
    JwwBuilder b(700);
    b.addImage("empty.bmp", {});
    b.addImage("after.bmp", ImageData(8, 9));
    ASSERT_TRUE(read(b.build(), both)) << doc.report.reason;
    ASSERT_EQ(doc.images.entries.size(), 2u);
    EXPECT_EQ(doc.images.entries[0].size, 0);
    EXPECT_EQ(FilesUnder(destination), (std::set<std::string>{"after.bmp"}));
}

TEST_F(JwwImagesTest, NoImagesWhenTheCountIsNotPositive) {
    for (int32_t count : {0, -1}) {
        JwwBuilder b(700);
        // A zero or negative count means no entries are read, and the read still succeeds.
        b.imageCountOverride = count;
        ASSERT_TRUE(read(b.build(), both)) << count;
        EXPECT_TRUE(doc.images.entries.empty());
    }
}

TEST_F(JwwImagesTest, FileEndingInImageDataFailsAndKeepsEarlierImages) {
    JwwBuilder b(700);
    b.addImage("first.bmp", ImageData(100, 1));
    b.addImage("second.bmp", ImageData(5000, 2));
    b.addImage("third.bmp", ImageData(100, 3));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // The 11 bytes are the one-byte name length and the ten-byte name, and the 4 bytes are the
    // size field; 2500 cuts the second image's data in half.
    bytes.resize(layout.imageOffsets[1] + 11 + 4 + 2500);
    EXPECT_FALSE(read(bytes, both));
    EXPECT_EQ(ReadFile(destination / "first.bmp"), ImageData(100, 1));
    ASSERT_EQ(doc.images.entries.size(), 3u);
    EXPECT_EQ(doc.images.entries[1].name, "second.bmp");
    // The list is sized to the count of three at once; the entry not reached stays empty, and
    // third.bmp is never created.
    EXPECT_EQ(doc.images.entries[2].name, "");
    EXPECT_FALSE(fs::exists(destination / "third.bmp"));
    EXPECT_LE(doc.report.stopOffset, bytes.size());
    EXPECT_GE(doc.report.stopOffset, layout.imageOffsets[1] + 11 + 4);
    EXPECT_EQ(
        doc.report.reason,
        (messages::Message{messages::MessageId::InEmbeddedImage,
                           {messages::Message{messages::MessageId::UnexpectedEnd, {}}, "2", "3"}}));
}

TEST_F(JwwImagesTest, HugeImageCountInATinyFileFailsWithoutHugeAllocation) {
    JwwBuilder b(700);
    b.imageCountOverride = 0x7FFFFFFF;
    b.addImage("a.bmp", ImageData(10, 1));
    std::vector<uint8_t> bytes = b.build();
    EXPECT_FALSE(read(bytes, both));
    // The entries kept for the count are bounded by what the file could hold, yet the one entry
    // actually present is still read.
    EXPECT_LE(doc.images.entries.size(), bytes.size());
    ASSERT_GE(doc.images.entries.size(), 1u);
    EXPECT_EQ(doc.images.entries[0].name, "a.bmp");
}

// Image entries take more room in memory than in the file: eight times for
// an empty one (five zero bytes), more than three for a name of 16 bytes. A
// file of nothing else ends with an error within the memory limit.
TEST_F(JwwImagesTest, ImageListsStopWithinTheMemoryLimit) {
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
        size_t fileBytes;
    };
    std::vector<uint8_t> named = {16};
    for (char c : std::string_view("name_of_16_bytes"))
        named.push_back(static_cast<uint8_t>(c));
    named.insert(named.end(), 4, 0); // size 0: no data follows
    const Case cases[] = {
        {"empty entries", {0, 0, 0, 0, 0}, 10'000'000},
        {"entries with a 16-byte name", named, 16'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JwwBuilder b(700);
        // Empty entries are five bytes, so 10,000,000 bytes give 2,000,000 of them. The named
        // entry is 1 + 16 + 4 = 21 bytes, giving 761,904 in 16,000,000 bytes.
        const size_t count = c.fileBytes / c.entry.size();
        b.imageCountOverride = static_cast<int32_t>(count);
        for (size_t i = 0; i < count; ++i)
            b.trailingBytes.insert(b.trailingBytes.end(), c.entry.begin(), c.entry.end());
        std::vector<uint8_t> bytes = b.build();
        JwwReadOptions listing;
        listing.listImages = true;
        EXPECT_FALSE(read(bytes, listing));
        EXPECT_EQ(StopKind(doc.report.reason), messages::MessageId::ImageListTooLarge)
            << doc.report.reason;
        // The reader must get well into the list before stopping, and the vector's reserved
        // capacity, not just its size, must fit the limit for this file size.
        EXPECT_GT(doc.images.entries.size(), 100'000u);
        EXPECT_LE(doc.images.entries.capacity() * sizeof(EmbeddedImageEntry),
                  archive::ReadMemoryLimit(bytes.size()));
    }
}

TEST_F(JwwImagesTest, NegativeImageSizeFails) {
    JwwBuilder b(700);
    // The third argument stores -10 as the size while ten data bytes follow; the reason names that
    // size and the first of one image.
    b.addImage(EmbeddedImage{"a.bmp", ImageData(10, 1), -10});
    EXPECT_FALSE(read(b.build(), both));
    EXPECT_EQ(doc.report.reason,
              (messages::Message{
                  messages::MessageId::InEmbeddedImage,
                  {messages::Message{messages::MessageId::NegativeImageSize, {"-10"}}, "1", "1"}}));
}

} // namespace
} // namespace torvane
