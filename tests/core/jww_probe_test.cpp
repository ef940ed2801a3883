// SPDX-License-Identifier: MIT
// The signature test and the header probe of JWW drawings.
#include "JwwReadFixture.h"

namespace torvane {
namespace {

using namespace torvane::testing;
namespace fs = std::filesystem;

class JwwProbeTest : public JwwReadTest {};

// Matching is exact and case-sensitive. Extra bytes after the eight are fine, while seven bytes,
// an empty file, or a NUL in place of the dot all fail.
TEST_F(JwwProbeTest, SignatureTestComparesTheFirstEightBytesExactly) {
    struct Case {
        std::string bytes;
        bool isJww;
    };
    const Case cases[] = {
        {"JwwData.", true},  {"JwwData.and more", true},
        {"jwwData.", false}, {"JwsData.", false},
        {"JwsData", false},  {std::string("JwwData\0", 8), false},
        {"JwwDat", false},   {"", false},
    };
    for (const Case& c : cases) {
        // Every case writes the same file name, so each write replaces the previous content.
        fs::path file = dir.write("sig.jww", ToBytes(c.bytes));
        EXPECT_EQ(IsJwwFile(file), c.isJww) << c.bytes;
    }
    EXPECT_FALSE(IsJwwFile(dir.path() / "missing.jww"));
    // A folder path gives false just as a missing file does.
    EXPECT_FALSE(IsJwwFile(dir.path()));
}

// The signature test passes on eight bytes, but the probe needs the header fields after them.
TEST_F(JwwProbeTest, SignatureAloneIsNoHeader) {
    fs::path file = dir.write("sig.jww", ToBytes("JwwData."));
    EXPECT_TRUE(IsJwwFile(file));
    EXPECT_FALSE(ProbeJww(doc, file));
}

TEST_F(JwwProbeTest, ProbeDeliversVersionAndLongMemo) {
    JwwBuilder b(700);
    b.header.values.memo = std::string(300, 'M');
    fs::path file = dir.write("a.jww", b.build());
    ASSERT_TRUE(ProbeJww(doc, file));
    EXPECT_EQ(doc.header.version.number(), 700);
    EXPECT_EQ(doc.header.memo, std::string(300, 'M'));
    EXPECT_EQ(std::string(doc.header.signature.data(), 8), "JwwData.");
}

// The probe stops after the print options and so needs neither the extended tables nor anything
// after them. The memo "m" is two bytes; for 220 the end is 3658.
TEST_F(JwwProbeTest, ProbeReadsUpToTheEndOfThePrintOptions) {
    struct Case {
        int32_t version;
        size_t shadowStudy, markJumps, printOptions;
    };
    for (Case c : {Case{220, 28, 96, 44}, Case{221, 28, 96, 0}, Case{230, 28, 96, 144},
                   Case{231, 44, 280, 144}, Case{600, 44, 280, 144}}) {
        SCOPED_TRACE(c.version);
        JwwBuilder b(c.version);
        b.header.values.memo = "m";
        // The same section sizes as in the header test, summed only up to the end of the print
        // options.
        const size_t end = 12 + 2 + 2376 + 56 + 28 + 72 + 272 + c.shadowStudy + 52 + c.markJumps +
                           168 + 160 + 128 + 164 + c.printOptions;
        std::vector<uint8_t> bytes = b.build();
        bytes.resize(end);
        EXPECT_TRUE(ProbeJww(doc, dir.write("p.jww", bytes)));
        EXPECT_EQ(doc.header.version.number(), c.version);
        EXPECT_EQ(doc.header.memo, "m");
        bytes.resize(end - 1);
        // One byte short fails, yet the version read from the first twelve bytes stays in the
        // document.
        EXPECT_FALSE(ProbeJww(doc, dir.write("p.jww", bytes)));
        EXPECT_EQ(doc.header.version.number(), c.version);
    }
}

// The probe resets the document before reading, so earlier values and entities vanish, and it
// accepts a file whose first eight bytes are not the signature.
TEST_F(JwwProbeTest, ProbeClearsTheDocumentAndIgnoresTheSignature) {
    doc.header.maxLineWidth = 4;
    doc.entities.add(Line{});
    JwwBuilder b(351);
    b.header.signature = "XXXXXXXX";
    b.header.values.memo = "probe";
    ASSERT_TRUE(ProbeJww(doc, dir.write("x.jww", b.build())));
    EXPECT_EQ(doc.header.memo, "probe");
    EXPECT_EQ(doc.header.maxLineWidth, 0);
    EXPECT_EQ(doc.entities.size(), 0u);
}

TEST_F(JwwProbeTest, ProbeOfAMissingFileFails) {
    EXPECT_FALSE(ProbeJww(doc, dir.path() / "missing.jww"));
    EXPECT_EQ(doc.header.version.number(), 0);
}

// A file cut at 50 bytes ends inside the 100-character memo, so the probe fails after the version
// has already been stored.
TEST_F(JwwProbeTest, ProbeKeepsTheVersionWhenTheMemoIsCut) {
    JwwBuilder b(600);
    b.header.values.memo = std::string(100, 'x');
    std::vector<uint8_t> bytes = b.build();
    bytes.resize(50);
    EXPECT_FALSE(ProbeJww(doc, dir.write("p.jww", bytes)));
    EXPECT_EQ(doc.header.version.number(), 600);
}

} // namespace
} // namespace torvane
