// SPDX-License-Identifier: MIT
// Runs of conversions that must lose nothing of the user's: destinations that
// reach a source, two outputs of one run on one path, images of two drawings
// under one name, damaged drawings, data after the end, a damaged image and
// a name as long as a folder allows. Each case asserts every file afterwards.
#include "conversion/Conversion.h"

#include "ConversionFixture.h"
#include "ImageFixtures.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"
#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/GzipFixture.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Builds a version-700 drawing with `lines` lines, numbered from 0. Drawing(1) and Drawing(2)
// therefore convert to different bytes, which lets the two-folder case tell which source's output
// ended up in the destination.
std::vector<uint8_t> Drawing(int lines = 1) {
    JwwBuilder builder(700);
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    return builder.build();
}

// A version-700 figure with one line. The fixture's convert sends it to ConvertJwsFile because of
// its ".jws" extension.
std::vector<uint8_t> Figure() {
    JwsBuilder builder(700);
    builder.add(MakeLine(1));
    return builder.build();
}

// A drawing whose image text names the bound image `name`.
std::vector<uint8_t> DrawingWithImage(const std::string& name, std::vector<uint8_t> image) {
    // The text points at the image under %temp% and without ".gz". For example, "plan_jpg.bmp.gz"
    // gives the text "^@BM%temp%plan_jpg.bmp,100,50". The image test expects conversion to rewrite
    // that text to the name actually written in the destination.
    JwwBuilder builder(700);
    std::string stem = name.ends_with(".gz") ? name.substr(0, name.size() - 3) : name;
    builder.add(MakeText(1, "font", "^@BM%temp%" + stem + ",100,50"));
    builder.addImage(name, std::move(image));
    return builder.build();
}

// Turns bytes into a string so image files can sit in a FolderSnapshot, whose values are compared
// as strings.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// convert runs each conversion inside the case's run through the shared ledger_. reference runs a
// conversion alone in a scratch folder, giving the bytes an undisturbed conversion writes.
class ConversionSafety : public ConversionFixture {
protected:
    // Converts `source` into the destination folder as part of the fixture's run.
    ConversionOutcome convert(const fs::path& source) {
        // A fresh job for each conversion, all sharing ledger_. Through that ledger a later
        // conversion can be refused for a file an earlier one of the same case wrote or
        // registered.
        ConversionJob conversion = job();
        conversion.ledger = &ledger_;
        const fs::path destination = destination_ / source.filename();
        // Chooses the converter by extension: ".jws" goes to the figure converter, anything else
        // to the drawing converter.
        return source.extension() == ".jws" ? ConvertJwsFile(source, destination, conversion)
                                            : ConvertJwwFile(source, destination, conversion);
    }

    // What a conversion of `source` on its own writes.
    std::string reference(const fs::path& source) {
        // The scratch folder holds no earlier output, backup or ledger, so the file it gets
        // depends only on the source and the settings. The settings are copied so that only
        // destinationFolder changes, with a trailing slash.
        TempDir scratch;
        Settings settings = settings_;
        settings.destinationFolder = scratch.path().string() + "/";
        JwwDocument jww;
        JwsDocument jws;
        ConversionJob conversion{settings, jww, nullptr, nullptr, jws, nullptr};
        const fs::path out = scratch.path() / source.filename();
        source.extension() == ".jws" ? ConvertJwsFile(source, out, conversion)
                                     : ConvertJwwFile(source, out, conversion);
        return BytesOf(out);
    }

    // Returns the first text's content, or an empty string when the drawing has no texts. A failed
    // read is recorded as a non-fatal expectation.
    std::string textOf(const fs::path& drawing) {
        JwwDocument doc;
        EXPECT_TRUE(ReadJwwFile(doc, drawing)) << drawing;
        return doc.entities.texts.empty() ? std::string() : doc.entities.texts[0].text;
    }

    // Reset to an empty ledger at the start of every case, so sources and outputs of one case
    // never affect the next.
    RunLedger ledger_;
};

// Paths relative to the fixture's folder, as the snapshots name them.
const std::string kDst = "dst/";

// Each case prepares its sources and takes a snapshot of the whole fixture folder as the expected
// state, applying only the changes the run may make. It then converts the sources in order and
// checks every outcome's kind and the final snapshot.
TEST_F(ConversionSafety, RunNeverReplacesItsSourcesOrWhatItWrote) {
    struct Case {
        const char* what;
        std::function<std::vector<fs::path>()> prepare; // the sources, in order
        std::vector<OutcomeKind> kinds;
        std::function<void(FolderSnapshot&)> change; // what the run changes
    };
    // Used by the refusals: nothing anywhere on disk may change.
    const auto noChange = [](FolderSnapshot&) {};
    const Case cases[] = {
        {"a source that is a link into the destination",
         [&] {
             // The source is a symlink to the destination's a.jww. Writing the output would
             // replace the source itself, so the conversion is refused.
             WriteFile(destination_ / "a.jww", Drawing());
             fs::create_symlink(destination_ / "a.jww", source_ / "a.jww");
             return std::vector<fs::path>{source_ / "a.jww"};
         },
         {OutcomeKind::DestinationIsSource},
         noChange},
        {"a destination that is a link to the source",
         [&] {
             // The reverse arrangement: the destination is a symlink to the source, so writing
             // through it would also replace the source.
             WriteFile(source_ / "a.jww", Drawing());
             fs::create_symlink(source_ / "a.jww", destination_ / "a.jww");
             return std::vector<fs::path>{source_ / "a.jww"};
         },
         {OutcomeKind::DestinationIsSource},
         noChange},
        {"a backup that is a source",
         [&] {
             // The destination already holds a.jww, so converting would turn it into a.BAK. a.BAK
             // is registered as a source, so the conversion is refused and both files keep their
             // bytes.
             WriteFile(source_ / "a.jww", Drawing());
             WriteFile(destination_ / "a.jww", std::vector<uint8_t>{9});
             WriteFile(destination_ / "a.BAK", Drawing(2));
             ledger_.addSource(destination_ / "a.BAK");
             return std::vector<fs::path>{source_ / "a.jww"};
         },
         {OutcomeKind::DestinationIsSource},
         noChange},
        {"the same source twice",
         [&] {
             // The first conversion writes a.jww into an empty destination, so no backup appears.
             // The second is refused because its destination is the file this run just wrote.
             WriteFile(source_ / "a.jww", Drawing());
             return std::vector<fs::path>{source_ / "a.jww", source_ / "a.jww"};
         },
         {OutcomeKind::Converted, OutcomeKind::WrittenByThisRun},
         [&](FolderSnapshot& s) { s[kDst + "a.jww"] = reference(source_ / "a.jww"); }},
        {"one name from two folders",
         [&] {
             // The first conversion moves the user's {9} to a.BAK, which is why a.BAK is expected
             // to hold "\x09". It then writes one/a.jww's output. The second conversion is
             // refused, so two/a.jww's output never replaces the first.
             fs::create_directories(source_ / "one");
             fs::create_directories(source_ / "two");
             WriteFile(source_ / "one" / "a.jww", Drawing(1));
             WriteFile(source_ / "two" / "a.jww", Drawing(2));
             WriteFile(destination_ / "a.jww", std::vector<uint8_t>{9});
             return std::vector<fs::path>{source_ / "one" / "a.jww", source_ / "two" / "a.jww"};
         },
         {OutcomeKind::Converted, OutcomeKind::WrittenByThisRun},
         [&](FolderSnapshot& s) {
             s[kDst + "a.jww"] = reference(source_ / "one" / "a.jww");
             s[kDst + "a.BAK"] = "\x09";
         }},
        {"a drawing and a figure that share one backup",
         [&] {
             // x.jww and x.jws share the backup name x.BAK. The drawing's conversion backs up {1}.
             // The figure's conversion is refused, so x.jws keeps {2} and x.BAK is not replaced.
             WriteFile(source_ / "x.jww", Drawing());
             WriteFile(source_ / "x.jws", Figure());
             WriteFile(destination_ / "x.jww", std::vector<uint8_t>{1});
             WriteFile(destination_ / "x.jws", std::vector<uint8_t>{2});
             return std::vector<fs::path>{source_ / "x.jww", source_ / "x.jws"};
         },
         {OutcomeKind::Converted, OutcomeKind::WrittenByThisRun},
         [&](FolderSnapshot& s) {
             s[kDst + "x.jww"] = reference(source_ / "x.jww");
             s[kDst + "x.BAK"] = "\x01";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Source and destination folders are rebuilt empty for every case, so no file of an
        // earlier case remains.
        ledger_ = RunLedger{};
        fs::remove_all(source_);
        fs::remove_all(destination_);
        fs::create_directories(source_);
        fs::create_directories(destination_);
        const std::vector<fs::path> sources = c.prepare();
        // All sources are registered before any conversion, so even the first conversion knows
        // every source of the run.
        for (const fs::path& source : sources)
            ledger_.addSource(source);
        // The snapshot covers the source folder too, so a change to any source fails the
        // comparison. Its keys are relative to the fixture folder, hence kDst.
        FolderSnapshot expected = SnapshotOf(dir_.path());
        c.change(expected);

        std::vector<ConversionOutcome> outcomes;
        for (const fs::path& source : sources)
            outcomes.push_back(convert(source));

        ASSERT_EQ(outcomes.size(), c.kinds.size());
        for (size_t i = 0; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].kind, c.kinds[i]) << outcomes[i].reason;
            // Every outcome other than Converted must count as a refusal.
            if (outcomes[i].kind != OutcomeKind::Converted) {
                EXPECT_TRUE(outcomes[i].refused());
            }
        }
        // A refusal for the run's own file names both sources.
        const ConversionOutcome& last = outcomes.back();
        // args[0] is the refused source and args[2] is the first source, whose output took the
        // path. args[1] is not checked.
        if (last.kind == OutcomeKind::WrittenByThisRun) {
            ASSERT_EQ(last.reason.id, messages::MessageId::WrittenByThisRun);
            ASSERT_EQ(last.reason.args.size(), 3u);
            EXPECT_EQ(last.reason.args[0].text(), sources.back().string());
            EXPECT_EQ(last.reason.args[2].text(), sources.front().string());
        }
        EXPECT_EQ(SnapshotOf(dir_.path()), expected);
    }
}

// Two drawings embed an image under one name. Equal bytes share one file. Different bytes, or a
// user's file already there, push later images to "(2)" and "(3)" names, and each drawing's text
// must point at its own file.
TEST_F(ConversionSafety, ImagesOfOneRunNeverReplaceEachOther) {
    // Images of two sizes give different bytes for the same name.
    const std::vector<uint8_t> small = MakeBmp(4, 4), large = MakeBmp(8, 8);
    struct Case {
        const char* what;
        std::string imageName; // as embedded in both drawings
        std::vector<uint8_t> first, second;
        std::string usersFile; // in the destination before the run, when not empty
        FolderSnapshot images; // the image files afterwards
        std::string firstText;
        std::string secondText;
        ImageAction firstAction; // in the report of the first drawing's image
    };
    // In the last case the user's "mine" keeps photo_jpg.bmp. The first drawing's image goes to
    // (2) with action Renamed, and the second drawing's goes to (3).
    const Case cases[] = {
        {"other bytes under one name",
         "photo_jpg.bmp",
         small,
         large,
         "",
         {{"photo_jpg.bmp", AsText(small)}, {"photo_jpg(2).bmp", AsText(large)}},
         "^@BMphoto_jpg.bmp,100,50",
         "^@BMphoto_jpg(2).bmp,100,50",
         ImageAction::Written},
        {"the same bytes under one name",
         "photo_jpg.bmp",
         small,
         small,
         "",
         {{"photo_jpg.bmp", AsText(small)}},
         "^@BMphoto_jpg.bmp,100,50",
         "^@BMphoto_jpg.bmp,100,50",
         ImageAction::Written},
        {"compressed images that decompress to one name",
         "plan_jpg.bmp.gz",
         Gzip(small),
         Gzip(large),
         "",
         {{"plan_jpg.bmp", AsText(small)}, {"plan_jpg(2).bmp", AsText(large)}},
         "^@BMplan_jpg.bmp,100,50",
         "^@BMplan_jpg(2).bmp,100,50",
         ImageAction::Decompressed},
        {"a file of the user's under that name, which stays",
         "photo_jpg.bmp",
         small,
         large,
         "mine",
         {{"photo_jpg.bmp", "mine"},
          {"photo_jpg(2).bmp", AsText(small)},
          {"photo_jpg(3).bmp", AsText(large)}},
         "^@BMphoto_jpg(2).bmp,100,50",
         "^@BMphoto_jpg(3).bmp,100,50",
         ImageAction::Renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledger_ = RunLedger{};
        fs::remove_all(destination_);
        fs::create_directories(destination_);
        // The user's file is always written as photo_jpg.bmp. Only the case whose images share
        // that name sets usersFile.
        if (!c.usersFile.empty())
            WriteFile(destination_ / "photo_jpg.bmp",
                      std::vector<uint8_t>(c.usersFile.begin(), c.usersFile.end()));
        const fs::path a = writeSource("a.jww", DrawingWithImage(c.imageName, c.first));
        const fs::path b = writeSource("b.jww", DrawingWithImage(c.imageName, c.second));
        // Both drawings are registered as sources before either converts.
        ledger_.addSource(a);
        ledger_.addSource(b);

        ConversionOutcome first = convert(a);
        ConversionOutcome second = convert(b);
        ASSERT_EQ(first.kind, OutcomeKind::Converted) << first.reason;
        ASSERT_EQ(second.kind, OutcomeKind::Converted) << second.reason;
        // At least one image record of the first drawing has the case's action.
        EXPECT_TRUE(std::any_of(first.images.begin(), first.images.end(),
                                [&](const ImageRecord& r) { return r.action == c.firstAction; }));

        // The expected state is the image files plus the two drawings' own output. Any extra file,
        // such as a backup or a stray image, fails the comparison.
        FolderSnapshot expected = c.images;
        expected["a.jww"] = BytesOf(destination_ / "a.jww");
        expected["b.jww"] = BytesOf(destination_ / "b.jww");
        EXPECT_EQ(SnapshotOf(destination_), expected);
        // The rewritten texts show that each drawing refers to the file holding its own image
        // bytes.
        EXPECT_EQ(textOf(destination_ / "a.jww"), c.firstText);
        EXPECT_EQ(textOf(destination_ / "b.jww"), c.secondText);
    }
}

// Each source stops before its entities. The conversion must fail with the given kind and leave
// the destination's {7} with no backup.
TEST_F(ConversionSafety, DrawingsDamagedBeforeTheirEntitiesWriteNothing) {
    JwwBuilder drawing(700);
    drawing.add(MakeLine(1));
    DrawingLayout layout;
    const std::vector<uint8_t> whole = drawing.build(&layout);
    JwwBuilder old(300);
    old.add(MakeLine(1));
    DrawingLayout oldLayout;
    // A version-300 drawing, used for the case that must report OldVersion rather than Damaged.
    const std::vector<uint8_t> oldWhole = old.build(&oldLayout);
    const std::vector<uint8_t> figure = Figure();
    // Keeps the first `size` bytes. `size` must not exceed the input's length.
    auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + size);
    };
    struct Case {
        const char* what;
        std::string name;
        std::vector<uint8_t> bytes;
        OutcomeKind kind;
        uint64_t stop; // where the message says the read stopped
    };
    // A stop of 0 leaves the stop position unchecked. Only the version case checks it, expecting
    // the message to say 8.
    const Case cases[] = {
        {"inside the signature", "a.jww", cut(whole, 5), OutcomeKind::Damaged, 0},
        {"inside the version", "a.jww", cut(whole, 10), OutcomeKind::Damaged, 8},
        {"inside the header", "a.jww", cut(whole, layout.entityListOffset - 10),
         OutcomeKind::Damaged, 0},
        {"an old drawing inside its header", "a.jww", cut(oldWhole, 100), OutcomeKind::OldVersion,
         0},
        {"a figure inside its header", "a.jws", cut(figure, 300), OutcomeKind::Damaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination_);
        fs::create_directories(destination_);
        // The old destination file that must survive untouched.
        WriteFile(destination_ / c.name, std::vector<uint8_t>{7});
        ConversionOutcome outcome = convert(writeSource(c.name, c.bytes));
        EXPECT_EQ(outcome.kind, c.kind) << outcome.reason;
        // OldVersion also counts as a failed conversion.
        EXPECT_EQ(outcome.result(), kConversionFailed);
        if (c.kind == OutcomeKind::Damaged) {
            ASSERT_EQ(outcome.reason.id, messages::MessageId::Damaged) << outcome.reason;
            if (c.stop != 0) {
                EXPECT_EQ(outcome.reason.args[1].text(), std::to_string(c.stop));
            }
        }
        EXPECT_EQ(SnapshotOf(destination_), (FolderSnapshot{{c.name, "\x07"}}));
    }
}

// The same builder is used twice: once clean, and once with 1000 zero bytes after the end. The
// padded drawing converts with a single TrailingBytes omission carrying "1000". Its output equals
// the clean drawing's output, so the padding is dropped.
TEST_F(ConversionSafety, BytesAfterTheEndAreOmissions) {
    JwwBuilder builder(700);
    builder.add(MakeLine(1));
    const fs::path clean = writeSource("clean.jww", builder.build());
    builder.trailingBytes.assign(1000, 0);
    const fs::path padded = writeSource("padded.jww", builder.build());
    ConversionOutcome outcome = convert(padded);
    EXPECT_EQ(outcome.kind, OutcomeKind::ConvertedWithOmissions);
    EXPECT_EQ(outcome.result(), kConvertedWithOmissions);
    EXPECT_EQ(outcome.omissions,
              (std::vector<messages::Message>{{messages::MessageId::TrailingBytes, {"1000"}}}));
    EXPECT_EQ(BytesOf(destination_ / "padded.jww"), reference(clean));
}

TEST_F(ConversionSafety, DamagedImageNamesItselfAndLeavesTheDestinationAsItWas) {
    JwwBuilder builder(700);
    builder.addImage("good.bmp", MakeBmp(4, 4));
    std::vector<uint8_t> gz = Gzip(MakeBmp(8, 8));
    // Flipping every bit of the middle byte damages the compressed data, so decompression fails.
    gz[gz.size() / 2] ^= 0xFF;
    builder.addImage("x.bmp.gz", gz);
    const fs::path source = writeSource("bad.jww", builder.build());
    WriteFile(destination_ / "bad.jww", std::vector<uint8_t>{7});
    try {
        convert(source);
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The error names the image, the step that failed and zlib's own message.
        EXPECT_EQ(e.image, "x.bmp.gz");
        EXPECT_EQ(e.step, (messages::Message{messages::MessageId::Decompression, {}}));
        EXPECT_EQ(e.detail.id, messages::MessageId::ZlibError) << e.detail; // zlib's own words
    }
    EXPECT_EQ(SnapshotOf(destination_), (FolderSnapshot{{"bad.jww", "\x07"}}));
}

// 250 characters plus ".jww" make 254 bytes. The backup name stem+".BAK" is just as long. Both
// files must appear under the full names.
TEST_F(ConversionSafety, NameAsLongAsTheFolderAllowsConvertsAndKeepsItsBackup) {
    const std::string stem(250, 'n'); // 254 bytes with ".jww"
    const fs::path source = writeSource(stem + ".jww", Drawing());
    WriteFile(destination_ / (stem + ".jww"), std::vector<uint8_t>{5});
    ConversionOutcome outcome = convert(source);
    ASSERT_EQ(outcome.kind, OutcomeKind::Converted) << outcome.reason;
    EXPECT_EQ(SnapshotOf(destination_),
              (FolderSnapshot{{stem + ".BAK", "\x05"}, {stem + ".jww", reference(source)}}));
}

// Index 1 writes a drawing at version 420. At index 3 a figure is still written at 351.
TEST_F(ConversionSafety, ConversionSaysWhichVersionItWrote) {
    settings_.targetVersionIndex = 1;
    EXPECT_EQ(convert(writeSource("a.jww", Drawing())).writtenVersion.number(), 420);
    settings_.targetVersionIndex = 3; // figures are never written below 3.51
    EXPECT_EQ(convert(writeSource("b.jws", Figure())).writtenVersion.number(), 351);
}

} // namespace
} // namespace torvane::testing
