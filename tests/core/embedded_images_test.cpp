// SPDX-License-Identifier: MIT
#include "images/EmbeddedImages.h"

#include "ImageFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace torvane {
namespace {

using testing::MakeBmp;
using testing::NoiseBytes;
using testing::ReadFile;

// Copies the characters as bytes, with no terminator.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// An unset name means the gzip header gets no file-name field at all.
struct GzipHeaderFields {
    std::optional<std::string> name; // FNAME, raw bytes
    uint32_t mtime = 0;
};

// A gzip file (RFC 1952) of `data`, made by zlib with the given header fields.
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& data, const GzipHeaderFields& fields = {}) {
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of a zlib one, so the
    // header set below is used.
    z_stream zs{};
    EXPECT_EQ(
        deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    // The name is kept in a local string because header.name points into it until deflate has
    // finished.
    std::string name = fields.name.value_or("");
    gz_header header{};
    header.time = fields.mtime;
    header.os = 3;
    if (fields.name)
        header.name = reinterpret_cast<Bytef*>(name.data());
    EXPECT_EQ(deflateSetHeader(&zs, &header), Z_OK);
    // deflateBound plus the name length and some spare room gives enough space for a single
    // Z_FINISH call to complete. The call therefore must return Z_STREAM_END.
    std::vector<uint8_t> out(deflateBound(&zs, data.size()) + name.size() + 64);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes actually produced.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Gives the file's modification time as local wall-clock fields. lstat examines a link itself
// rather than its target.
std::tm LocalTimeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    std::tm fields{};
    ::localtime_r(&info.st_mtime, &fields);
    return fields;
}

time_t ModificationTime(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mtime;
}

void SetModificationTime(const std::filesystem::path& path, time_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // Sets both the access and the modification time to the same second.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A destination folder inside a test folder of its own, so that a file
// escaping the destination would show up beside it.
class EmbeddedImagesTest : public ::testing::Test {
protected:
    // The destination is root/out, given with a trailing slash.
    EmbeddedImagesTest() : out(root.makeFolder("out")) {
        list.destinationFolder = out.string() + "/";
    }

    // Adds an entry as the reader leaves it: listed, and its bytes written
    // under its (UTF-8) name.
    void extract(std::string_view cp932Name, std::string_view diskName,
                 const std::vector<uint8_t>& bytes) {
        // The list gets the CP932 name and the byte size, while the file on disk is written under
        // diskName.
        list.entries.push_back({std::string(cp932Name), static_cast<int32_t>(bytes.size())});
        put(diskName, bytes);
    }
    void extract(std::string_view name, const std::vector<uint8_t>& bytes) {
        extract(name, name, bytes);
    }
    std::filesystem::path put(std::string_view name, const std::vector<uint8_t>& bytes) {
        return root.write("out/" + std::string(name), bytes);
    }

    std::set<std::string> filesIn(const std::filesystem::path& folder) const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(folder))
            names.insert(item.path().filename().string());
        return names;
    }
    std::set<std::string> outFiles() const { return filesIn(out); }

    void decompress() { DecompressEmbeddedImages(list, report); }
    void finish(const FinishOptions& options = {}) { FinishEmbeddedImages(list, options, report); }

    // True when any report record has both this action and this file name.
    bool reported(ImageAction action, std::string_view file) const {
        return std::any_of(report.begin(), report.end(), [&](const ImageRecord& r) {
            return r.action == action && r.file == file;
        });
    }

    testing::TempDir root;
    std::filesystem::path out;
    EmbeddedImageList list;
    ImageReport report;
    // A valid 40x40 bitmap serves as the image payload in most tests.
    std::vector<uint8_t> bmp = MakeBmp(40, 40);
};

// 2010-01-01 00:00:01 as the wall clock shows it.
constexpr uint32_t kNewYear2010 = 1262304001;

// The name loses its .gz suffix to give photo.bmp. The compressed file is still present after
// decompressing.
TEST_F(EmbeddedImagesTest, DecompressesIntoTheNameWithoutGz) {
    extract("photo.bmp.gz", Gzip(bmp, {.name = std::nullopt, .mtime = kNewYear2010}));
    decompress();

    EXPECT_EQ(ReadFile(out / "photo.bmp"), bmp);
    EXPECT_EQ(outFiles(), (std::set<std::string>{"photo.bmp", "photo.bmp.gz"}));
    EXPECT_TRUE(reported(ImageAction::Decompressed, "photo.bmp"));
    // Without a stored name the header's time is not applied.
    EXPECT_NE(LocalTimeOf(out / "photo.bmp").tm_year, 110);
}

TEST_F(EmbeddedImagesTest, GzInAnyCaseIsCompressed) {
    // The suffix match ignores case, so "X.GZ" becomes "X".
    extract("X.GZ", Gzip(bmp));
    decompress();
    EXPECT_EQ(ReadFile(out / "X"), bmp);
}

TEST_F(EmbeddedImagesTest, ReplacesAFileAtTheDecompressedPath) {
    put("photo.bmp", Bytes("older file"));
    extract("photo.bmp.gz", Gzip(bmp));
    decompress();
    EXPECT_EQ(ReadFile(out / "photo.bmp"), bmp);
}

// A stored name keeps only its last component, split on both '/' and '\', after CP932 decoding.
// That decoding keeps 0x95 0x5C together as one character, written as UTF-8 E8 A1 A8. A name that
// is empty, contains ':', is a drawing or backup, is not CP932, or names the compressed file falls
// back to the stripped name.
TEST_F(EmbeddedImagesTest, StoredNameRenamesWithinTheFolderOnly) {
    struct Case {
        std::string stored; // CP932 bytes
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"scan.bmp", "scan.bmp"},
        {"dir/scan.bmp", "scan.bmp"},
        {"..\\x.bmp", "x.bmp"},
        {"../x.bmp", "x.bmp"},
        {"C:\\Users\\a\\scan.bmp", "scan.bmp"},
        // 0x95 0x5C is one kanji whose second byte is '\'.
        {"\x95\x5C.bmp", "\xE8\xA1\xA8.bmp"},
        {"photo.bmp", "photo.bmp"},
        // Names that may not become a file: no rename.
        {"dir/", "photo.bmp"},
        {"..", "photo.bmp"},
        {"a:b.bmp", "photo.bmp"},
        {"plan.jww", "photo.bmp"},
        {"old.BAK", "photo.bmp"},
        {"\x81", "photo.bmp"},         // not CP932
        {"photo.bmp.gz", "photo.bmp"}, // the compressed file is still there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The folder and list are reset for each case, so one case's files cannot satisfy the
        // next.
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        list.entries.clear();
        extract("photo.bmp.gz", Gzip(bmp, {.name = c.stored}));
        decompress();

        EXPECT_EQ(outFiles(), (std::set<std::string>{"photo.bmp.gz", c.expected}));
        EXPECT_EQ(ReadFile(out / c.expected), bmp);
        // Nothing appears beside "out", so no stored name leaves the destination.
        EXPECT_EQ(filesIn(root.path()), (std::set<std::string>{"out"}));
    }
}

// The stored name points at an existing file, so the output falls back to photo.bmp and the other
// file keeps both its bytes and its time.
TEST_F(EmbeddedImagesTest, StoredNameNeverReplacesAFile) {
    std::filesystem::path mine = put("scan.bmp", Bytes("not the conversion's"));
    constexpr time_t kOld = 1000000000;
    SetModificationTime(mine, kOld);
    extract("photo.bmp.gz", Gzip(bmp, {.name = "scan.bmp", .mtime = kNewYear2010}));
    decompress();

    EXPECT_EQ(ReadFile(mine), Bytes("not the conversion's"));
    EXPECT_EQ(ModificationTime(mine), kOld);
    EXPECT_EQ(ReadFile(out / "photo.bmp"), bmp);
}

// The header time is applied only when a stored name is used, and only from 1980 onwards. Odd
// seconds round down: 1262304001 gives 00:00:00. The expected fields are compared as local
// wall-clock values.
TEST_F(EmbeddedImagesTest, StoredTimeDatesTheNamedFileWithinTheDosRange) {
    struct Case {
        const char* label;
        std::string stored;
        uint32_t mtime;
        std::optional<std::tm> expected; // local wall-clock fields; none: left unchanged
    };
    std::tm newYear2010{};
    newYear2010.tm_year = 110;
    newYear2010.tm_mday = 1;
    std::tm firstDosSecond{};
    firstDosSecond.tm_year = 80;
    firstDosSecond.tm_mday = 1;
    const std::vector<Case> cases = {
        {"odd second rounded down", "scan.bmp", kNewYear2010, newYear2010},
        {"name unchanged", "photo.bmp", kNewYear2010, newYear2010},
        {"first DOS second", "scan.bmp", 315532800, firstDosSecond},
        {"last second of 1979", "scan.bmp", 315532799, std::nullopt},
        {"no time", "scan.bmp", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        list.entries.clear();
        extract("photo.bmp.gz", Gzip(bmp, {.name = c.stored, .mtime = c.mtime}));
        // Without an applied time the file carries the moment of writing, checked as no earlier
        // than this instant minus 2 seconds of slack.
        time_t before = std::time(nullptr);
        decompress();

        std::filesystem::path file = out / c.stored;
        if (c.expected) {
            std::tm got = LocalTimeOf(file);
            EXPECT_EQ(got.tm_year, c.expected->tm_year);
            EXPECT_EQ(got.tm_mon, c.expected->tm_mon);
            EXPECT_EQ(got.tm_mday, c.expected->tm_mday);
            EXPECT_EQ(got.tm_hour, c.expected->tm_hour);
            EXPECT_EQ(got.tm_min, c.expected->tm_min);
            EXPECT_EQ(got.tm_sec, c.expected->tm_sec);
        } else {
            EXPECT_GE(ModificationTime(file), before - 2);
        }
    }
}

TEST_F(EmbeddedImagesTest, FaultyStreamsAreDataErrorsAndLeaveNoFile) {
    const std::vector<uint8_t> good = Gzip(bmp);
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    // changed alters one byte of a good stream, and cut keeps only its first bytes.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    const size_t n = good.size();
    const std::vector<Case> cases = {
        {"first magic byte", changed(0, 30)},
        {"second magic byte", changed(1, 0)},
        {"method not deflate", changed(2, 7)},
        {"reserved flag 0x20", changed(3, 0x20)},
        {"reserved flag 0x80", changed(3, 0x80)},
        {"invalid block type", changed(10, 0x07)},
        {"CRC-32 mismatch", changed(n - 8, good[n - 8] ^ 1)},
        {"length mismatch", changed(n - 4, good[n - 4] ^ 1)},
        {"trailer cut off", cut(n - 4)},
        {"cut in the data", cut(n / 2)},
        {"header only", cut(10)},
        {"shorter than a header", cut(5)},
        {"empty file", {}},
        {"not gzip at all", Bytes("BM plain bitmap bytes, not compressed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        list.entries.clear();
        std::filesystem::path previous = put("photo.bmp", Bytes("previous"));
        put("photo.bmp.gz", c.bytes);
        // The entry is listed directly, with a declared size that differs from the bytes on disk.
        list.entries.push_back({"photo.bmp.gz", 5000});
        try {
            decompress();
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_STREQ(e.what(), "Data error");
        }
        EXPECT_EQ(outFiles(), (std::set<std::string>{"photo.bmp", "photo.bmp.gz"}));
        EXPECT_EQ(ReadFile(previous), Bytes("previous"));
    }
}

// Entries are handled in list order. The error on the second entry leaves the first one's output
// in place and writes no b.bmp.
TEST_F(EmbeddedImagesTest, ImagesBeforeAFaultyOneStay) {
    extract("a.bmp.gz", Gzip(bmp));
    extract("b.bmp.gz", Bytes("damaged"));
    EXPECT_THROW(decompress(), DataError);
    EXPECT_EQ(ReadFile(out / "a.bmp"), bmp);
    EXPECT_FALSE(std::filesystem::exists(out / "b.bmp"));
}

// A folder already at the output path gives FileCreationError, whose message names the file.
TEST_F(EmbeddedImagesTest, UncreatableOutputIsAFileCreationError) {
    root.makeFolder("out/photo.bmp"); // a folder where the image should go
    extract("photo.bmp.gz", Gzip(bmp));
    try {
        decompress();
        ADD_FAILURE() << "no error";
    } catch (const FileCreationError& e) {
        EXPECT_NE(std::string(e.what()).find("photo.bmp"), std::string::npos) << e.what();
    }
    EXPECT_EQ(outFiles(), (std::set<std::string>{"photo.bmp", "photo.bmp.gz"}));
}

// The cap limits the decompressed bytes: exactly 100000 passes, one less throws DataError. The
// descriptor is closed on both paths.
TEST(InflateGzip, StopsAtTheSizeCap) {
    testing::TempDir dir;
    std::vector<uint8_t> zeros(100000, 0);
    std::filesystem::path file = dir.write("zeros.gz", Gzip(zeros));
    auto inflate = [&](uint64_t cap) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        uint64_t delivered = 0;
        try {
            InflateGzip(
                fd, [&](std::span<const uint8_t> data) { delivered += data.size(); }, cap);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        return delivered;
    };
    EXPECT_EQ(inflate(zeros.size()), zeros.size());
    EXPECT_THROW(inflate(zeros.size() - 1), DataError);
}

// Entries with an empty name, zero size, a missing file, an unwritten name or a drawing extension
// produce nothing, and the re-encoder must not be called. The zero-size entry's file is left
// alone, while plan.jww.gz is removed.
TEST_F(EmbeddedImagesTest, EntriesWithoutAFileProduceNothing) {
    std::vector<uint8_t> gz = Gzip(bmp);
    list.entries = {
        {"", 0},
        {"", 100},
        {"empty.bmp.gz", 0},     // no data, so the file there is not the drawing's
        {"missing.bmp.gz", 100}, // writing it failed
        {"..\\x.bmp.gz", 100},   // never written
        {"plan.jww.gz", static_cast<int32_t>(gz.size())},
    };
    put("empty.bmp.gz", gz);
    put("plan.jww.gz", gz);
    EXPECT_NO_THROW(decompress());
    EXPECT_NO_THROW(finish({.reencode = 1,
                            .reencodeImage = [](auto&, auto&) { ADD_FAILURE() << "re-encoded"; },
                            .loadsAsBitmap = nullptr}));
    // plan.jww.gz is the drawing's and removed; it never becomes a drawing.
    EXPECT_EQ(outFiles(), (std::set<std::string>{"empty.bmp.gz"}));
    EXPECT_EQ(filesIn(root.path()), (std::set<std::string>{"out"}));
}

// The minimum size depends on the last extension, compared without case: 66 for bmp, 34 for gif,
// 158 for png, 220 for tif/tiff, 130 for pcx, 300 for jpe/jpg/jpeg, and 50 otherwise. ".bmp"
// counts as a bmp, while "a.bmp.gz" and "a.jpg." fall to the default of 50.
TEST(IsPlausibleImageFile, ComparesTheSizeWithTheMinimumOfTheExtension) {
    testing::TempDir dir;
    struct Case {
        const char* name;
        size_t size;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"a.bmp", 65, false},   {"a.bmp", 66, true},    {"a.BMP", 65, false},
        {"a.gif", 33, false},   {"a.gif", 34, true},    {"a.png", 157, false},
        {"a.Png", 158, true},   {"a.tif", 219, false},  {"a.tif", 220, true},
        {"a.tiff", 219, false}, {"a.TIFF", 220, true},  {"a.pcx", 129, false},
        {"a.pcx", 130, true},   {"a.jpe", 299, false},  {"a.jpg", 299, false},
        {"a.jpeg", 299, false}, {"a.jpeg", 300, true},  {"a.dat", 49, false},
        {"a.dat", 50, true},    {"noext", 49, false},   {"noext", 50, true},
        {".bmp", 65, false},    {"a.bmp.gz", 50, true}, {"a.jpg.", 50, true},
    };
    for (const Case& c : cases) {
        std::filesystem::path file = dir.write(c.name, std::vector<uint8_t>(c.size, 'x'));
        EXPECT_EQ(IsPlausibleImageFile(file), c.expected) << c.name << " " << c.size;
        std::filesystem::remove(file);
    }
    // A missing path or a folder is never plausible, whatever its name.
    EXPECT_FALSE(IsPlausibleImageFile(dir.path() / "missing.dat"));
    EXPECT_FALSE(IsPlausibleImageFile(dir.makeFolder("folder.dat")));
}

// RecordExtractedImages reports each extracted entry as Written. Finish removes the .gz and hands
// only the decompressed image to the re-encoder, while logo.bmp, never compressed, is left as
// written.
TEST_F(EmbeddedImagesTest, FinishKeepsImagesAndHandsOnlyFormerlyCompressedOnes) {
    std::vector<std::filesystem::path> reencoded;
    FinishOptions options{.reencode = 1,
                          .reencodeImage = [&](const std::filesystem::path& p,
                                               ImageReport&) { reencoded.push_back(p); },
                          .loadsAsBitmap = nullptr};
    extract("plan_jpg.bmp.gz", Gzip(bmp));
    extract("logo.bmp", bmp);
    RecordExtractedImages(list, report);
    decompress();
    finish(options);

    EXPECT_EQ(outFiles(), (std::set<std::string>{"plan_jpg.bmp", "logo.bmp"}));
    EXPECT_EQ(reencoded, (std::vector<std::filesystem::path>{out / "plan_jpg.bmp"}));
    EXPECT_TRUE(reported(ImageAction::Written, "plan_jpg.bmp.gz"));
    EXPECT_TRUE(reported(ImageAction::Decompressed, "plan_jpg.bmp"));
    EXPECT_TRUE(reported(ImageAction::Removed, "plan_jpg.bmp.gz"));
    EXPECT_TRUE(reported(ImageAction::Written, "logo.bmp"));
}

// Re-encoding happens for any non-zero setting. Noise is removed by the bitmap check first, so the
// re-encoder never sees it.
TEST_F(EmbeddedImagesTest, ReencodingNeedsTheSettingAndAFile) {
    struct Case {
        const char* label;
        int reencode;
        std::vector<uint8_t> image;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"setting on", 1, bmp, true},
        {"setting off", 0, bmp, false},
        {"any non-zero setting", -1, bmp, true},
        {"removed by the bitmap test", 1, NoiseBytes(1000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        list.entries.clear();
        extract("scan_png.bmp.gz", Gzip(c.image));
        decompress();
        bool called = false;
        finish({.reencode = c.reencode,
                .reencodeImage = [&](auto&, auto&) { called = true; },
                .loadsAsBitmap = nullptr});
        EXPECT_EQ(called, c.expected);
    }
    // Without a re-encoder the image stays as it is.
    list.entries.clear();
    extract("scan_png.bmp.gz", Gzip(bmp));
    decompress();
    finish({.reencode = 1, .reencodeImage = nullptr, .loadsAsBitmap = nullptr});
    EXPECT_EQ(ReadFile(out / "scan_png.bmp"), bmp);
}

// Bitmaps need at least 66 bytes and must pass a content check. "hostile" claims 100000x100000
// pixels in only 1000 bytes. The decompressed noise from packed.bmp.gz is removed along with its
// .gz, so neither is expected.
TEST_F(EmbeddedImagesTest, FinishRemovesFilesThatCannotBeTheirImages) {
    std::vector<uint8_t> hostile = testing::BmpHeader(100000, 100000);
    hostile.resize(1000);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool kept;
    };
    std::vector<uint8_t> smallest = MakeBmp(1, 3);
    ASSERT_EQ(smallest.size(), 66u);
    const std::vector<Case> cases = {
        {"smallest.bmp", smallest, true},
        {"short.bmp", std::vector<uint8_t>(smallest.begin(), smallest.end() - 1), false},
        {"noise.bmp", NoiseBytes(1000), false},
        {"noise.BMP", NoiseBytes(1000), false},
        {"hostile.bmp", hostile, false},
        {"noise.png", NoiseBytes(1000), true}, // no content test
        {"short.png", NoiseBytes(157), false},
        {"short.jpeg", NoiseBytes(299), false},
        {"short.dat", NoiseBytes(49), false},
        {"enough.dat", NoiseBytes(50), true},
    };
    std::set<std::string> expected;
    // Each case is extracted before the single finish, and only the cases marked kept make up the
    // expected listing.
    for (const Case& c : cases) {
        extract(c.name, c.bytes);
        if (c.kept)
            expected.insert(c.name);
    }
    extract("packed.bmp.gz", Gzip(NoiseBytes(1000)));
    decompress();
    finish();
    EXPECT_EQ(outFiles(), expected);
}

// A file that took its stored name skips the later checks. The noise under scan.bmp is kept and
// not re-encoded, while photo.bmp.gz is still removed.
TEST_F(EmbeddedImagesTest, AStoredNameEscapesTheLaterSteps) {
    bool called = false;
    extract("photo.bmp.gz", Gzip(NoiseBytes(1000), {.name = "scan.bmp"}));
    decompress();
    finish({.reencode = 1,
            .reencodeImage = [&](auto&, auto&) { called = true; },
            .loadsAsBitmap = nullptr});
    EXPECT_EQ(outFiles(), (std::set<std::string>{"scan.bmp"}));
    EXPECT_FALSE(called);
}

TEST(ClearEmbeddedImageList, EmptiesTheEntriesAndKeepsTheFolder) {
    // The list holds the entries and then the destination folder.
    EmbeddedImageList list{{{"a.bmp", 10}, {"b.gz", 20}}, "/tmp/out/"};
    ClearEmbeddedImageList(list);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.destinationFolder, "/tmp/out/");
}

TEST_F(EmbeddedImagesTest, FinishRemovesBitmapsThatDoNotDecode) {
    std::vector<uint8_t> truncated = bmp;
    truncated.resize(truncated.size() - 100);
    extract("whole.bmp", bmp);
    extract("cut.bmp", truncated);
    extract("cut.png", truncated); // only bitmaps are decoded
    finish();
    EXPECT_EQ(outFiles(), (std::set<std::string>{"whole.bmp", "cut.png"}));
    EXPECT_TRUE(reported(ImageAction::Removed, "cut.bmp"));
}

// The given decoder is asked only about files with a bmp extension in any case, and a false answer
// removes that file.
TEST_F(EmbeddedImagesTest, FinishAsksTheGivenDecoderAboutEachBitmap) {
    std::vector<std::string> asked;
    extract("a.bmp", bmp);
    extract("b.BMP", bmp);
    extract("c.gif", bmp);
    finish({.reencode = 0,
            .reencodeImage = nullptr,
            .loadsAsBitmap = [&](const std::filesystem::path& path) {
                asked.push_back(path.filename().string());
                return path.filename() != "b.BMP";
            }});
    EXPECT_EQ(asked, (std::vector<std::string>{"a.bmp", "b.BMP"}));
    EXPECT_EQ(outFiles(), (std::set<std::string>{"a.bmp", "c.gif"}));
}

} // namespace
} // namespace torvane
