// SPDX-License-Identifier: MIT
// A drawing converted while it streams from the source to the destination
// must give what the conversion of the whole document gives: the same bytes,
// images, result and messages, for complete, damaged and real drawings alike.
#include "conversion/Conversion.h"
#include "conversion/DxfConversion.h"

#include "ConversionFixture.h"
#include "ImageFixtures.h"
#include "formats/dxf/Dxf.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Every target, by its index in the settings.
constexpr int32_t kTargetIndexes[] = {0, 1, 2, 3};

// Everything a conversion says about itself, as text to compare.
std::string Describe(const ConversionOutcome& outcome) {
    std::ostringstream out;
    out << "result " << outcome.result() << ", kind " << static_cast<int>(outcome.kind)
        << ", refused " << outcome.refused() << ", written " << outcome.writtenVersion << "\n";
    out << "reason: " << messages::Text(outcome.reason, messages::Language::English) << "\n";
    for (const messages::Message& omission : outcome.omissions)
        out << "omission: " << messages::Text(omission, messages::Language::English) << "\n";
    const ReadReport& read = outcome.read;
    out << "read: complete " << read.complete << ", progress " << static_cast<int>(read.progress)
        << ", stop " << read.stopOffset << " (" << read.reason << "), bytes " << read.bytesRead
        << " of " << read.fileSize << ", unicode " << read.unicodeStrings << ", replaced "
        << read.replacedCharacters << "\n";
    for (const ImageRecord& image : outcome.images)
        out << "image " << image.name << ": " << ActionWord(image.action) << " " << image.file
            << " "
            << (image.reason ? messages::Text(*image.reason, messages::Language::English) : "")
            << "\n";
    return out.str();
}

struct Converted {
    std::string outcome;
    FolderSnapshot destination;
};

class StreamingConversion : public ConversionFixture {
protected:
    // Converts `source` with each path in turn into the same, emptied,
    // destination folder, as one run would.
    Converted convert(const fs::path& source, int32_t targetIndex, bool streaming) {
        fs::remove_all(destination_);
        fs::create_directory(destination_);
        settings_.targetVersionIndex = targetIndex;
        RunLedger ledger;
        ConversionJob conversion = job();
        conversion.streamDrawings = streaming;
        conversion.ledger = &ledger;
        const ConversionOutcome outcome =
            ConvertJwwFile(source, destination_ / source.filename(), conversion);
        return {Describe(outcome), SnapshotOf(destination_)};
    }

    // The DXF of `source` by one path or the other.
    Converted convertToDxf(const fs::path& source, bool streaming) {
        fs::remove_all(destination_);
        fs::create_directory(destination_);
        RunLedger ledger;
        ConversionJob conversion = job();
        conversion.streamDrawings = streaming;
        conversion.ledger = &ledger;
        const ConversionOutcome outcome =
            ConvertToDxf(source, DxfDestination(source, destination_), false, conversion);
        return {Describe(outcome), SnapshotOf(destination_)};
    }

    void expectBothDxfPathsAgree(const fs::path& source) {
        SCOPED_TRACE(source.filename().string() + " to DXF");
        const Converted whole = convertToDxf(source, false);
        const Converted streamed = convertToDxf(source, true);
        EXPECT_EQ(streamed.outcome, whole.outcome);
        EXPECT_TRUE(streamed.destination == whole.destination) << "the destination folders differ";
    }

    // Both paths to every target give the same outcome and files.
    void expectBothPathsAgree(const fs::path& source) {
        for (int32_t target : kTargetIndexes) {
            SCOPED_TRACE(source.filename().string() + " to target " + std::to_string(target));
            const Converted whole = convert(source, target, false);
            const Converted streamed = convert(source, target, true);
            EXPECT_EQ(streamed.outcome, whole.outcome);
            EXPECT_TRUE(streamed.destination == whole.destination)
                << "the destination folders differ";
        }
    }
};

Dimension DimensionWithSxfMode(int seed, uint16_t mode) {
    Dimension d = MakeDimension(seed);
    d.sxf->mode = mode;
    return d;
}

BlockDefinition Block(int32_t number, int32_t timeStamp, EntityStore entities) {
    BlockDefinition def;
    def.number = number;
    def.timeStamp = timeStamp;
    def.name = "block" + std::to_string(number);
    def.entities = std::move(entities);
    return def;
}

// Entities of every kind, dimensions shown and hidden, blocks (one with the
// time-stamp extension, one empty) and, in 7.00, bound images with their texts.
std::vector<uint8_t> EveryPart(int32_t version, StringMode strings = StringMode::Ansi,
                               DrawingLayout* layout = nullptr) {
    JwwBuilder b(version, strings);
    b.header.values.memo = "memo";
    // Tables to repair: the streamed drawing's header is written from them
    // repaired during the read, the whole document's after it.
    b.header.pens[1].width = 99;
    b.header.extendedLineTypes[20].segmentCount = 3;
    b.header.extendedColors[20].name = " ";
    b.addEntities(MakeEveryKind(1));
    b.add(DimensionWithSxfMode(20, 0));
    b.add(DimensionWithSxfMode(21, 3));
    EntityStore inBlock = MakeEveryKind(40);
    inBlock.add(DimensionWithSxfMode(50, 1));
    b.addBlockDefinition(Block(1, -1, inBlock));
    b.addBlockDefinition(Block(2, 7, {}));
    if (version >= 700) {
        b.add(MakeText(60, "font", "^@BM%temp%site_jpg.bmp,100,50"));
        EntityStore boundInBlock;
        boundInBlock.add(MakeText(61, "font", "^@BM%temp%plan.bmp,10,20"));
        b.addBlockDefinition(Block(3, 8, boundInBlock));
        b.addImage("site_jpg.bmp", MakeBmp(4, 4));
        b.addImage("plan.bmp", MakeBmp(2, 3));
    }
    return b.build(layout);
}

struct DrawingCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<DrawingCase> CompleteDrawings() {
    JwwBuilder trailing(600);
    trailing.add(MakeLine(1));
    trailing.trailingBytes = {1, 2, 3};

    // Characters without a CP932 form become '?' in both paths.
    JwwBuilder unicode(700, StringMode::Unicode);
    unicode.add(MakeText(1, "font", "caf\u00e9 \U0001F600"));

    JwwBuilder unknownClass(600);
    unknownClass.add(MakeLine(1));
    unknownClass.addUnknownClass("CDataUnknown");
    unknownClass.add(MakePoint(2));

    JwwBuilder longReferences(700);
    longReferences.add(MakeLine(1));
    longReferences.useLongClassReferences();
    longReferences.add(MakeLine(2));
    longReferences.addBlockDefinition(Block(1, 1, MakeEveryKind(5)));

    return {
        {"every_part_700.jww", EveryPart(700)},
        {"every_part_unicode.jww", EveryPart(700, StringMode::Unicode)},
        {"every_part_600.jww", EveryPart(600)},
        {"every_part_420.jww", EveryPart(420)},
        {"every_part_351.jww", EveryPart(351)},
        {"old_300.jww", EveryPart(300)},
        {"empty.jww", JwwBuilder(700).build()},
        {"trailing.jww", trailing.build()},
        {"unicode.jww", unicode.build()},
        {"unknown_class.jww", unknownClass.build()},
        {"long_references.jww", longReferences.build()},
    };
}

TEST_F(StreamingConversion, CompleteDrawingsGiveTheWholeDocumentsBytesAndOutcome) {
    for (const DrawingCase& drawing : CompleteDrawings())
        expectBothPathsAgree(writeSource(drawing.name, drawing.bytes));
}

// Below 4.20 a shown dimension is written as several entities, so the list's
// written count is known only at its end: where it needs more room than the
// count that was read, the drawing is written again once it is counted.
TEST_F(StreamingConversion, ListsWhoseWrittenCountTakesOtherRoomGiveTheSameBytes) {
    struct Length {
        const char* name;
        int lines;
    };
    const Length lengths[] = {
        {"read below 0xFFFF, written from it on", 0xFFFF - 4},
        {"both from 0xFFFF on", 0xFFFF + 3},
    };
    for (const Length& length : lengths) {
        JwwBuilder b(700);
        for (int i = 0; i < length.lines; ++i)
            b.add(MakeLine(i));
        b.add(DimensionWithSxfMode(1, 3));
        b.add(DimensionWithSxfMode(2, 2));
        b.addBlockDefinition(Block(1, 1, MakeEveryKind(5)));
        SCOPED_TRACE(length.name);
        expectBothPathsAgree(writeSource("long.jww", b.build()));
    }
}

TEST_F(StreamingConversion, DamagedDrawingsFailOrKeepWhatWasReadAsTheWholeDocumentDoes) {
    DrawingLayout layout;
    const std::vector<uint8_t> bytes = EveryPart(700, StringMode::Ansi, &layout);
    const size_t bodyStart = layout.entityListOffset;
    // Every byte of the header would take long and tests nothing new: a cut
    // in it fails before the body either way. The body is cut everywhere.
    std::vector<size_t> lengths = {0, 8, 12, bodyStart / 2, bodyStart - 1};
    for (size_t length = bodyStart; length < bytes.size(); length += 3)
        lengths.push_back(length);
    const fs::path source = source_ / "cut.jww";
    for (size_t length : lengths) {
        SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
        WriteFile(source, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        // 6.00 writes each entity as it is read, 3.00 decomposes dimensions.
        for (int32_t target : {0, 3}) {
            const Converted whole = convert(source, target, false);
            const Converted streamed = convert(source, target, true);
            ASSERT_EQ(streamed.outcome, whole.outcome) << "target " << target;
            ASSERT_TRUE(streamed.destination == whole.destination) << "target " << target;
        }
        // Every seventh cut to DXF as well: the cut drawing is read whole.
        if (length % 7 == 0)
            expectBothDxfPathsAgree(source);
    }
}

// The DXF of a streamed drawing is the DXF of its whole document, texts
// with codes and pictures included.
TEST_F(StreamingConversion, DxfOfCompleteDrawingsIsTheWholeDocumentsDxf) {
    std::vector<DrawingCase> drawings = CompleteDrawings();
    JwwBuilder texts(700, StringMode::Unicode);
    Text coded = MakeText(2, "@font", "縦^u2 ^!太 ^_線 \u00e9");
    coded.common.lineColor = 1;
    texts.add(coded);
    texts.add(MakeText(3, "font", "^@BM%temp%site.bmp,100,50"));
    texts.addImage("site.bmp", MakeBmp(4, 4));
    drawings.push_back({"texts.jww", texts.build()});
    for (const DrawingCase& drawing : drawings)
        expectBothDxfPathsAgree(writeSource(drawing.name, drawing.bytes));
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(samples))
        if (entry.path().extension() == ".jww")
            expectBothDxfPathsAgree(entry.path());
}

TEST_F(StreamingConversion, RenamedImagesAreNamedInTheStreamedTexts) {
    // The second drawing's image meets a file of the same name with other
    // bytes and is published as "site(2).bmp"; its text must follow.
    auto drawing = [](int size) {
        JwwBuilder b(700);
        b.add(MakeText(1, "font", "^@BM%temp%site.bmp,100,50"));
        b.addImage("site.bmp", MakeBmp(size, size));
        return b.build();
    };
    const fs::path first = writeSource("first.jww", drawing(4));
    const fs::path second = writeSource("second.jww", drawing(8));
    std::vector<FolderSnapshot> results;
    for (bool streaming : {false, true}) {
        fs::remove_all(destination_);
        fs::create_directory(destination_);
        RunLedger ledger;
        ConversionJob conversion = job();
        conversion.streamDrawings = streaming;
        conversion.ledger = &ledger;
        for (const fs::path& source : {first, second})
            ConvertJwwFile(source, destination_ / source.filename(), conversion);
        results.push_back(SnapshotOf(destination_));
    }
    EXPECT_TRUE(results[1] == results[0]);
    ASSERT_TRUE(results[1].contains("site(2).bmp"));
    EXPECT_NE(results[1].at("second.jww").find("site(2).bmp"), std::string::npos);
}

TEST_F(StreamingConversion, RealDrawingsGiveTheWholeDocumentsBytesAndOutcome) {
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no samples at " << samples;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        if (entry.path().extension() == ".jww")
            expectBothPathsAgree(entry.path());
    }
}

// The second pass finds the body that the first one counted, or fails.
class SecondPass : public ::testing::Test {
protected:
    // Scans `bytes`, lets `change` alter the file, then streams it.
    bool streamAfter(const std::vector<uint8_t>& bytes,
                     const std::function<void(std::vector<uint8_t>&)>& change,
                     messages::Message& failure) {
        const fs::path source = dir_.path() / "drawing.jww";
        WriteFile(source, bytes);
        JwwDocument doc;
        JwwBodyTally body;
        EXPECT_TRUE(ScanJwwFile(doc, body, source)) << doc.report.reason;
        std::vector<uint8_t> changed = bytes;
        change(changed);
        WriteFile(source, changed);
        Result<OutputFile> file = OutputFile::Create(dir_.path() / "out.jww");
        if (!file)
            return false;
        const Result<void> written = StreamJwwFile(doc, body, source, *file, kVersion600, nullptr);
        if (!written)
            failure = written.error();
        return written && file->commit();
    }

    TempDir dir_;
};

TEST_F(SecondPass, SourceThatChangedBetweenThePassesFailsAndWritesNothing) {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    b.add(MakeLine(2));
    DrawingLayout layout;
    const std::vector<uint8_t> bytes = b.build(&layout);

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const Case cases[] = {
        {"longer", [](std::vector<uint8_t>& file) { file.push_back(0); }},
        {"another entity count",
         [&](std::vector<uint8_t>& file) { file[layout.entityListOffset] = 1; }},
        {"another block-definition count",
         [&](std::vector<uint8_t>& file) { file[layout.blockListOffset] = 1; }},
        {"an unreadable entity",
         [&](std::vector<uint8_t>& file) {
             std::fill(file.begin() + static_cast<ptrdiff_t>(layout.entityOffsets[1]), file.end(),
                       uint8_t{0xFF});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages::Message failure = messages::SystemError(0);
        EXPECT_FALSE(streamAfter(bytes, c.change, failure));
        EXPECT_EQ(failure.id, messages::MessageId::DrawingChanged) << failure;
        EXPECT_FALSE(fs::exists(dir_.path() / "out.jww"));
    }
    messages::Message failure = messages::SystemError(0);
    EXPECT_TRUE(streamAfter(
        bytes, [](std::vector<uint8_t>&) {}, failure))
        << failure;
}

// The DXF's second pass finds the entity list that the first surveyed, or fails.
TEST_F(SecondPass, DxfOfASourceThatChangedBetweenThePassesFails) {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    b.add(MakeLine(2));
    DrawingLayout layout;
    const std::vector<uint8_t> bytes = b.build(&layout);
    const fs::path source = dir_.path() / "drawing.jww";
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool fails;
    };
    const Case cases[] = {
        {"unchanged", [](std::vector<uint8_t>&) {}, false},
        {"longer", [](std::vector<uint8_t>& file) { file.push_back(0); }, true},
        {"another entity count",
         [&](std::vector<uint8_t>& file) { file[layout.entityListOffset] = 1; }, true},
        {"an unreadable entity",
         [&](std::vector<uint8_t>& file) {
             std::fill(file.begin() + static_cast<ptrdiff_t>(layout.entityOffsets[1]), file.end(),
                       uint8_t{0xFF});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(source, bytes);
        JwwDocument doc;
        DxfDrawingScan scan;
        ASSERT_TRUE(ScanJwwFileForDxf(doc, scan, source, {}, {})) << doc.report.reason;
        std::vector<uint8_t> changed = bytes;
        c.change(changed);
        WriteFile(source, changed);
        const fs::path out = dir_.path() / "out.dxf";
        Result<OutputFile> file = OutputFile::Create(out);
        ASSERT_TRUE(file);
        const Result<void> streamed = StreamDxfFile(doc, scan, source, *file, {}, nullptr);
        const bool written = streamed && file->commit();
        EXPECT_EQ(written, !c.fails);
        if (c.fails) {
            ASSERT_FALSE(streamed);
            EXPECT_EQ(streamed.error().id, messages::MessageId::DrawingChanged) << streamed.error();
            EXPECT_FALSE(fs::exists(out));
        }
        fs::remove(out);
    }
}

} // namespace
} // namespace torvane::testing
