// SPDX-License-Identifier: MIT
// A drawing is read twice; an editor that saves it between the reads, in
// place or as a new file, must not give a mix of its two versions, nor a
// drawing cut in its header: the conversion fails and writes nothing.
#include "conversion/Conversion.h"

#include "ConversionFixture.h"
#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Drawing(const std::string& memo, int firstLine) {
    JwwBuilder builder(700);
    builder.header.values.memo = memo;
    for (int i = 0; i < 4; ++i)
        builder.add(MakeLine(firstLine + i));
    return builder.build();
}

// A drawing whose read stops inside its second entity.
std::vector<uint8_t> DrawingCutInItsBody() {
    JwwBuilder builder(700);
    for (int i = 0; i < 4; ++i)
        builder.add(MakeLine(i));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = builder.build(&layout);
    bytes.resize(layout.entityOffsets[1] + 3);
    return bytes;
}

// The source as saved well before its conversion, as a real drawing is: a
// save during the conversion then always shows in its times, whatever the
// resolution of the clock.
void DateAnHourBack(const fs::path& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const struct timespec times[2] = {{st.st_atim.tv_sec - 3600, 0}, {st.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Saves `bytes` over the file in place: same inode.
void SaveInPlace(const fs::path& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, bytes);
}

// Saves `bytes` as a new file that takes the old one's name: a new inode.
void SaveAsNewFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    const fs::path fresh = path.string() + ".new";
    WriteFile(fresh, bytes);
    fs::rename(fresh, path);
}

class ChangingSource : public ConversionFixture {};

TEST_F(ChangingSource, SaveBetweenTheReadsWritesNothing) {
    const std::vector<uint8_t> original = Drawing("memo A", 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> first;
        std::function<void(const fs::path&)> save;
    };
    const Case cases[] = {
        {"another memo of the same size, saved in place", original,
         [](const fs::path& p) { SaveInPlace(p, Drawing("memo B", 1)); }},
        {"other coordinates of the same size, saved in place", original,
         [](const fs::path& p) { SaveInPlace(p, Drawing("memo A", 2)); }},
        {"the same bytes saved again in place", original,
         [&](const fs::path& p) { SaveInPlace(p, original); }},
        {"a new file under the same name", original,
         [](const fs::path& p) { SaveAsNewFile(p, Drawing("memo B", 2)); }},
        {"a drawing cut in its body, then cut in its header", DrawingCutInItsBody(),
         [](const fs::path& p) {
             std::vector<uint8_t> header = Drawing("memo A", 1);
             header.resize(20);
             SaveAsNewFile(p, header);
         }},
        {"a drawing cut in its body, then saved complete in place", DrawingCutInItsBody(),
         [](const fs::path& p) { SaveInPlace(p, Drawing("memo B", 2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination_);
        fs::create_directories(destination_);
        const fs::path source = writeSource("x.jww", c.first);
        DateAnHourBack(source);
        WriteFile(destination_ / "x.jww", std::vector<uint8_t>{'o', 'l', 'd'});
        const FolderSnapshot before = SnapshotOf(destination_);

        ConversionJob conversion = job();
        conversion.betweenReads = [&] { c.save(source); };
        const ConversionOutcome outcome =
            ConvertJwwFile(source, destination_ / "x.jww", conversion);

        EXPECT_EQ(outcome.kind, OutcomeKind::SourceChanged) << outcome.reason;
        EXPECT_EQ(outcome.reason.id, messages::MessageId::SourceChanged);
        EXPECT_EQ(SnapshotOf(destination_), before);
    }
}

TEST_F(ChangingSource, UnchangedSourceConverts) {
    for (const std::vector<uint8_t>& bytes : {Drawing("memo A", 1), DrawingCutInItsBody()}) {
        const fs::path source = writeSource("x.jww", bytes);
        DateAnHourBack(source);
        ConversionJob conversion = job();
        int reads = 0;
        conversion.betweenReads = [&] { ++reads; };
        const ConversionOutcome outcome =
            ConvertJwwFile(source, destination_ / "x.jww", conversion);
        EXPECT_NE(outcome.result(), kConversionFailed) << outcome.reason;
        EXPECT_EQ(reads, 1);
    }
}

} // namespace
} // namespace torvane::testing
