// SPDX-License-Identifier: MIT
// Truncated, damaged and hostile figures: the reader fails cleanly, keeps
// what it read in full and never allocates for what the file cannot hold.
#include "JwsFixtures.h"
#include "support/MessageChecks.h"

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

class JwsDamageTest : public JwsFileTest {};

// Reads every prefix of `bytes`, from the whole file down to nothing.
void ExpectEveryTruncationFailsCleanly(const std::vector<uint8_t>& bytes, const fs::path& file) {
    WriteFile(file, bytes);
    JwsDocument doc;
    ASSERT_TRUE(ReadJwsFile(doc, file)) << doc.report.reason;
    const int32_t version = doc.header.version.number();
    for (size_t length = bytes.size(); length-- > 0;) {
        SCOPED_TRACE(::testing::Message() << "length " << length);
        fs::resize_file(file, length);
        ASSERT_FALSE(ReadJwsFile(doc, file));
        ASSERT_FALSE(doc.report.complete);
        const messages::MessageId stop = messages::StopKind(doc.report.reason);
        ASSERT_TRUE(stop == messages::MessageId::UnexpectedEnd ||
                    stop == messages::MessageId::StringPastEnd)
            << doc.report.reason;
        ASSERT_LE(doc.report.stopOffset, length);
        ASSERT_LE(doc.report.bytesRead, length);
        ASSERT_EQ(doc.layerGroups.size(), 16u);
        ASSERT_EQ(doc.header.version.number(), length < 204 ? 0 : version);
        if (length < 454) {
            ASSERT_EQ(doc.header.entityCount, 0);
        }
        ASSERT_LE(doc.entities.size(), static_cast<size_t>(doc.header.entityCount));
        ASSERT_LE(doc.blockDefinitions.size(), 2u);
        for (const BlockDefinition& def : doc.blockDefinitions)
            ASSERT_LE(def.entities.size(), static_cast<size_t>(def.entityCount));
    }
}

TEST_F(JwsDamageTest, EveryTruncationOfASmallFigureFailsCleanly) {
    struct Case {
        int32_t version;
        StringMode strings;
    };
    for (Case c : {Case{700, StringMode::Ansi}, Case{700, StringMode::Unicode},
                   Case{351, StringMode::Ansi}, Case{300, StringMode::Ansi}}) {
        SCOPED_TRACE(c.version);
        ExpectEveryTruncationFailsCleanly(SmallFigure(c.version, c.strings).build(),
                                          dir.path() / "t.jws");
    }
}

TEST_F(JwsDamageTest, HugeCountsDoNotAllocateForThem) {
    using messages::MessageId;
    struct Case {
        std::optional<uint32_t> entities, blockDefinitions;
        MessageId stoppedIn; // the list whose count is too large
    };
    for (Case c : {Case{0xFFFFFFFFu, std::nullopt, MessageId::InEntity},
                   Case{std::nullopt, 0xFFFFFFFFu, MessageId::InBlockDefinition},
                   Case{std::nullopt, 0x7FFFFFFFu, MessageId::InBlockDefinition}}) {
        JwsBuilder b = SmallFigure(700);
        b.entityCountOverride = c.entities;
        b.blockDefinitionCountOverride = c.blockDefinitions;
        FigureLayout layout;
        EXPECT_FALSE(read(b.build(&layout)));
        EXPECT_EQ(doc.report.reason.id, c.stoppedIn) << doc.report.reason;
        // No more definitions than the rest of the file could hold, at 32 bytes
        // (tag, attributes, three numbers, empty name, zero count) each.
        EXPECT_LE(doc.blockDefinitions.size(), (layout.size - layout.blockListOffset) / 32);
        EXPECT_EQ(doc.header.blockDefinitionCount,
                  static_cast<int32_t>(c.blockDefinitions.value_or(0)));
    }
}

} // namespace
} // namespace torvane::testing
