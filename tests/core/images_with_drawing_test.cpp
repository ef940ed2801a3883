// SPDX-License-Identifier: MIT
// Images reach the destination folder only together with their drawing and
// never over a file that is there: a drawing that fails leaves the folder
// exactly as it was, later runs and parallel runs give each picture a name of
// its own, and a drawing reports only the image files it left behind.
#include "conversion/Conversion.h"

#include "ConversionFixture.h"
#include "ImageFixtures.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/SampleEntities.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <set>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Every drawing here embeds its picture under this name and binds it by the same name, so a
// converted drawing names either this file or a numbered one such as "photo_jpg(2).bmp" when this
// one is taken.
constexpr char kImage[] = "photo_jpg.bmp";

// A drawing of `lines` lines whose image text binds the embedded `image`.
std::vector<uint8_t> DrawingWithImage(const std::vector<uint8_t>& image, int lines = 1) {
    JwwBuilder builder(700);
    // The comma after the name makes this a bound image text, so the conversion rewrites the name
    // to the file the picture actually ends in.
    builder.add(MakeText(1, "font", std::string("^@BM%temp%") + kImage + ",100,50"));
    // The lines only add bulk: 20000 of them make the drawing far larger than its picture on the
    // small disk, and 2000 keep the parallel runs busy for a while.
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    builder.addImage(kImage, image);
    return builder.build();
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The image file that the converted drawing's image text names.
std::string ImageNamedBy(const fs::path& drawing) {
    JwwDocument doc;
    EXPECT_TRUE(ReadJwwFile(doc, drawing)) << drawing;
    // An empty text list yields an empty name, so a later comparison fails instead of indexing
    // past the end.
    if (doc.entities.texts.empty())
        return {};
    const std::string& text = doc.entities.texts[0].text;
    // For "^@BMphoto_jpg(2).bmp,100,50" this takes the bytes from index 4 up to the comma, giving
    // "photo_jpg(2).bmp".
    return text.substr(4, text.find(',') - 4); // "^@BM" name ",100,50"
}

// Sets an inode flag (immutable, append-only) for as long as it lives; not
// every file system or process may set them.
class InodeFlag {
public:
    // set_ records whether the flag really was applied, so the destructor clears only a flag this
    // object set, and callers can skip a case whose flag could not be set.
    InodeFlag(const fs::path& path, int flag) : path_(path), flag_(flag) { set_ = change(true); }
    ~InodeFlag() {
        if (set_)
            change(false);
    }
    InodeFlag(const InodeFlag&) = delete;
    InodeFlag& operator=(const InodeFlag&) = delete;
    bool set() const { return set_; }

private:
    bool change(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first, so only flag_ is added or removed and every other
        // inode flag is kept; done stays false if either ioctl fails, and the descriptor is closed
        // either way.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | flag_ : flags & ~flag_;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    fs::path path_;
    int flag_;
    bool set_ = false;
};

class ImagesWithDrawing : public ConversionFixture {
protected:
    // Converts `source` into the destination folder within `ledger`'s run.
    ConversionOutcome convert(const fs::path& source, RunLedger& ledger) {
        // Each conversion takes the fixture's current settings from job(), with only the ledger
        // swapped in, and writes under the source's file name in destination_.
        ConversionJob conversion = job();
        conversion.ledger = &ledger;
        return ConvertJwwFile(source, destination_ / source.filename(), conversion);
    }

    // An earlier run, on another day.
    void convertInARunOfItsOwn(const std::string& name, const std::vector<uint8_t>& bytes) {
        // A fresh ledger makes this conversion a run of its own, apart from the ledger that the
        // test's later conversion uses.
        RunLedger ledger;
        const ConversionOutcome outcome = convert(writeSource(name, bytes), ledger);
        ASSERT_EQ(outcome.kind, OutcomeKind::Converted) << outcome.reason;
    }

    // mine_ stands for a file of the user's; its four bytes are not a bitmap, so they differ from
    // every picture a drawing holds, while small_ and large_ are two pictures of different bytes.
    std::vector<uint8_t> mine_ = {'m', 'i', 'n', 'e'};
    std::vector<uint8_t> small_ = MakeBmp(4, 4), large_ = MakeBmp(8, 8);
};

TEST_F(ImagesWithDrawing, FailedDrawingLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        // Puts an obstacle in the way of the drawing; a reason to skip when it cannot.
        std::function<std::optional<std::string>(std::optional<InodeFlag>&)> obstruct;
        OutcomeKind kind;
    };
    // Each flagged case puts a user's file where the drawing goes and pins it with the flag; when
    // the flag cannot be set, the returned reason skips the case instead of letting it pass
    // untested.
    const auto flagged = [this](int flag) {
        return [this, flag](std::optional<InodeFlag>& guard) -> std::optional<std::string> {
            WriteFile(destination_ / "x.jww", mine_);
            guard.emplace(destination_ / "x.jww", flag);
            if (!guard->set())
                return "this file system or process cannot set inode flags";
            return std::nullopt;
        };
    };
    const Case cases[] = {
        {"an old drawing that is immutable", flagged(FS_IMMUTABLE_FL), OutcomeKind::BackupFailed},
        {"an old drawing that is append-only", flagged(FS_APPEND_FL), OutcomeKind::BackupFailed},
        {"a folder in the drawing's place",
         [this](std::optional<InodeFlag>&) -> std::optional<std::string> {
             // A folder in the drawing's place blocks the backup too, and it needs no inode flags,
             // so this case runs everywhere.
             fs::create_directory(destination_ / "x.jww");
             return std::nullopt;
         },
         OutcomeKind::BackupFailed},
    };
    const fs::path source = writeSource("x.jww", DrawingWithImage(large_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // guard lives until the end of the iteration, including on continue, so the flag stays set
        // through the conversion and is cleared before the next case's remove_all.
        std::optional<InodeFlag> guard;
        fs::remove_all(destination_);
        fs::create_directories(destination_);
        // A user's file already holds the picture's name; the snapshot check below proves it still
        // holds "mine" after the failed drawing.
        WriteFile(destination_ / kImage, mine_);
        if (std::optional<std::string> skip = c.obstruct(guard)) {
            std::cout << "skipped: " << *skip << "\n";
            continue;
        }
        // The snapshot is taken after the obstacle is in place, so the folder must come out byte
        // for byte as it was, obstacle included.
        const FolderSnapshot before = SnapshotOf(destination_);

        RunLedger ledger;
        const ConversionOutcome outcome = convert(source, ledger);

        EXPECT_EQ(outcome.kind, c.kind) << outcome.reason;
        EXPECT_TRUE(outcome.imagesWritten.empty());
        EXPECT_TRUE(outcome.images.empty()) << "no image is reported for a drawing not written";
        EXPECT_EQ(SnapshotOf(destination_), before);
    }
}

TEST_F(ImagesWithDrawing, FullDiskAfterTheImagesFitLeavesNothing) {
    // The image fits; the drawing, far larger, then does not.
    const std::vector<uint8_t> image = MakeBmp(200, 200);
    // The tmpfs holds 256 * 1024 = 262144 bytes, so the user's file and the picture fit but the
    // drawing of 20000 lines does not.
    SmallFileSystem disk(dir_.path() / "disk", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Both destination_ and the settings' folder point at the small disk; the settings' folder
    // ends in a slash.
    destination_ = disk.path();
    settings_.destinationFolder = destination_.string() + "/";
    WriteFile(destination_ / kImage, mine_);
    const FolderSnapshot before = SnapshotOf(destination_);
    const fs::path source = writeSource("x.jww", DrawingWithImage(image, 20000));

    RunLedger ledger;
    const ConversionOutcome outcome = convert(source, ledger);

    EXPECT_EQ(outcome.result(), kConversionFailed) << outcome.reason;
    EXPECT_TRUE(outcome.imagesWritten.empty());
    EXPECT_EQ(SnapshotOf(destination_), before);
}

TEST_F(ImagesWithDrawing, LaterRunsNeverReplaceWhatIsThere) {
    struct Case {
        const char* what;
        std::function<void()> before;     // what is in the folder before the last run
        std::vector<uint8_t> image;       // the last run's picture
        std::string expectedName;         // what its drawing's text names
        std::vector<std::string> written; // what its conversion reports as written
        ImageAction action;               // its last image record
    };
    const Case cases[] = {
        {"an earlier run's picture of other bytes",
         [&] { convertInARunOfItsOwn("plan1.jww", DrawingWithImage(small_)); },
         large_,
         "photo_jpg(2).bmp",
         {"photo_jpg(2).bmp"},
         ImageAction::Renamed},
        {"an earlier run's picture of the same bytes",
         [&] { convertInARunOfItsOwn("plan1.jww", DrawingWithImage(large_)); },
         large_,
         "photo_jpg.bmp",
         {},
         ImageAction::Shared},
        {"a file of the user's under that name",
         [&] { WriteFile(destination_ / kImage, mine_); },
         large_,
         "photo_jpg(2).bmp",
         {"photo_jpg(2).bmp"},
         ImageAction::Renamed},
        {"a folder under that name and a file of the user's under the next",
         [&] {
             // A folder takes the plain name and a user's file the "(2)" name, so the picture must
             // move on to "(3)" without touching either.
             fs::create_directory(destination_ / kImage);
             WriteFile(destination_ / "photo_jpg(2).bmp", mine_);
         },
         large_,
         "photo_jpg(3).bmp",
         {"photo_jpg(3).bmp"},
         ImageAction::Renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination_);
        fs::create_directories(destination_);
        c.before();
        // The folder as it stood before the run is the expectation; the only changes allowed are
        // the new drawing and its picture, added below.
        FolderSnapshot expected = SnapshotOf(destination_);

        RunLedger ledger;
        const ConversionOutcome outcome =
            convert(writeSource("plan2.jww", DrawingWithImage(c.image)), ledger);

        ASSERT_EQ(outcome.kind, OutcomeKind::Converted) << outcome.reason;
        EXPECT_EQ(ImageNamedBy(destination_ / "plan2.jww"), c.expectedName);
        EXPECT_EQ(outcome.imagesWritten, c.written);
        ASSERT_FALSE(outcome.images.empty());
        EXPECT_EQ(outcome.images.back().action, c.action);
        EXPECT_EQ(outcome.images.back().file, c.expectedName);
        // Every record names the file the picture ended in, none the taken name.
        for (const ImageRecord& record : outcome.images)
            EXPECT_EQ(record.file, c.expectedName) << ActionWord(record.action);
        // The drawing's bytes are taken from disk as written, since this check is about what else
        // is in the folder.
        expected["plan2.jww"] = BytesOf(destination_ / "plan2.jww");
        expected[c.expectedName] = AsText(c.image);
        EXPECT_EQ(SnapshotOf(destination_), expected);
        // Where an earlier run left a drawing, it must still name the plain file, so the later run
        // did not rename or replace that run's picture.
        if (fs::exists(destination_ / "plan1.jww")) {
            EXPECT_EQ(ImageNamedBy(destination_ / "plan1.jww"), kImage);
        }
    }
}

TEST_F(ImagesWithDrawing, ParallelRunsGiveEachPictureItsOwnFile) {
    constexpr int kRuns = 8;
    // Three pictures among eight drawings: equal bytes share a file.
    const std::vector<uint8_t> pictures[] = {MakeBmp(4, 4), MakeBmp(8, 8), MakeBmp(12, 12)};
    std::vector<fs::path> sources;
    for (int i = 0; i < kRuns; ++i)
        sources.push_back(writeSource("plan" + std::to_string(i) + ".jww",
                                      DrawingWithImage(pictures[i % 3], 2000)));
    std::vector<pid_t> children;
    for (const fs::path& source : sources) {
        // Each child converts in its own process with its own ledger, so the runs share nothing
        // but the folder; _exit leaves without running the test framework's exit handlers and
        // reports success as status 0.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RunLedger ledger;
            _exit(convert(source, ledger).kind == OutcomeKind::Converted ? 0 : 1);
        }
        children.push_back(child);
    }
    // Every child is reaped before the folder is inspected, so no run is still writing when the
    // names are counted.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::set<std::string> imageFiles;
    for (int i = 0; i < kRuns; ++i) {
        const std::string name = ImageNamedBy(destination_ / sources[i].filename());
        EXPECT_EQ(BytesOf(destination_ / name), AsText(pictures[i % 3])) << sources[i];
        imageFiles.insert(name);
    }
    // Equal bytes share one file, so the eight drawings name exactly three picture files.
    EXPECT_EQ(imageFiles.size(), 3u);
    // kRuns + 3 = 11 entries: eight drawings and three pictures, with no temporary or leftover
    // file from a run that chose another name.
    EXPECT_EQ(destinationNames().size(), kRuns + 3u) << "drawings and pictures, nothing else";
}

TEST_F(ImagesWithDrawing, DrawingReportsOnlyTheImagesItLeft) {
    RunLedger ledger;
    const fs::path a = writeSource("imgA.jww", DrawingWithImage(small_));
    const fs::path b = writeSource("imgB.jww", DrawingWithImage(large_));
    const fs::path c = writeSource("imgC.jww", DrawingWithImage(small_));

    // All three conversions share one ledger and so form one run: a takes the plain name, b has
    // other bytes and moves to "(2)", and c has a's bytes.
    const ConversionOutcome first = convert(a, ledger);
    const ConversionOutcome second = convert(b, ledger);
    const ConversionOutcome third = convert(c, ledger);

    EXPECT_EQ(first.imagesWritten, std::vector<std::string>{kImage});
    EXPECT_EQ(second.imagesWritten, std::vector<std::string>{"photo_jpg(2).bmp"});
    // c's picture matches the file a wrote earlier in the run, so c writes nothing, no record says
    // Written and its last record says Shared.
    EXPECT_TRUE(third.imagesWritten.empty());
    for (const ImageRecord& record : second.images)
        EXPECT_EQ(record.file, "photo_jpg(2).bmp") << ActionWord(record.action);
    ASSERT_FALSE(third.images.empty());
    EXPECT_TRUE(std::none_of(third.images.begin(), third.images.end(), [](const ImageRecord& r) {
        return r.action == ImageAction::Written;
    }));
    EXPECT_EQ(third.images.back().action, ImageAction::Shared);
}

} // namespace
} // namespace torvane::testing
