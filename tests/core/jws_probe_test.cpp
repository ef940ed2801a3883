// SPDX-License-Identifier: MIT
// The signature test and the version probe look only at the beginning of a
// file and change nothing of the figure but the fields the probe fills.
#include "JwsFixtures.h"

#include <cstring>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Checks the two quick tests on the start of a file. IsJwsFile decides on the seven signature
// bytes alone. ProbeJws needs the first 220 bytes and fills only the version and the two leading
// values of a document. Each case writes its bytes to probe.jws in the fixture's temporary folder
// and runs both tests on it. The last test reuses one read document to show that a successful
// probe leaves every other field as it was, and a failed probe leaves every field as it was.
class JwsProbeTest : public JwsFileTest {};

// Takes its argument by value, so the caller's bytes stay whole while the copy is cut; a larger
// length would pad the copy with zeros.
std::vector<uint8_t> Prefix(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// A header-only figure. FillHeader seeded with 5 gives the leading values MakeOpaque(5) and
// MakeOpaque(6) that the probe checks expect.
std::vector<uint8_t> FigureBytes(int32_t version) {
    JwsBuilder b(version);
    FillHeader(b.header, 5);
    return b.build();
}

TEST_F(JwsProbeTest, SignatureAndHeaderDecideBothTests) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool isJws, probes;
        int32_t version; // when probed
    };
    const std::vector<uint8_t> figure = FigureBytes(700);
    std::vector<uint8_t> eighthByte = figure;
    eighthByte[7] = 0;
    std::vector<uint8_t> lowerCase = figure;
    std::memcpy(lowerCase.data(), "jwsdata", 7);
    std::vector<uint8_t> zeroInside = figure;
    zeroInside[3] = 0;
    std::vector<uint8_t> drawing = figure;
    drawing.insert(drawing.begin(), {'J', 'w', 'w', 'D', 'a', 't', 'a', '.'});

    // The 220 bytes are just enough to probe: the version sits at offsets 200 to 203, then two
    // eight-byte leading values end at 220. One byte fewer fails the probe, while the signature
    // test still passes on as little as seven bytes.
    const Case cases[] = {
        {"figure", figure, true, true, 700},
        {"old figure", FigureBytes(300), true, true, 300},
        {"first 220 bytes", Prefix(figure, 220), true, true, 700},
        {"219 bytes", Prefix(figure, 219), true, false, 0},
        {"signature only", Prefix(figure, 7), true, false, 0},
        {"any eighth byte", eighthByte, true, true, 700},
        {"other case", lowerCase, false, false, 0},
        {"zero in the signature", zeroInside, false, false, 0},
        {"drawing signature", drawing, false, false, 0},
        {"six bytes", Prefix(figure, 6), false, false, 0},
        {"empty", {}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path = dir.write("probe.jws", c.bytes);
        EXPECT_EQ(IsJwsFile(path), c.isJws);
        JwsDocument probed;
        ClearDocument(probed);
        EXPECT_EQ(ProbeJws(probed, path), c.probes);
        if (c.probes) {
            EXPECT_EQ(probed.header.version.number(), c.version);
            EXPECT_EQ(probed.header.leading[0], MakeOpaque(5));
            EXPECT_EQ(probed.header.leading[1], MakeOpaque(6));
        }
    }
}

TEST_F(JwsProbeTest, MissingFileAndFolderFailBoth) {
    for (const fs::path& p : {dir.path() / "missing.jws", dir.makeFolder("folder.jws")}) {
        EXPECT_FALSE(IsJwsFile(p));
        EXPECT_FALSE(ProbeJws(doc, p));
    }
}

TEST_F(JwsProbeTest, ProbeChangesOnlyVersionAndLeadingValues) {
    ASSERT_TRUE(read(SmallFigure(351).build()));
    const JwsDocument before = doc;
    path = dir.write("other.jws", FigureBytes(700));

    ASSERT_TRUE(ProbeJws(doc, path));
    JwsDocument expected = before;
    expected.header.version = kVersion700;
    expected.header.leading = {MakeOpaque(5), MakeOpaque(6)};
    EXPECT_EQ(doc.header, expected.header);
    EXPECT_EQ(doc.layerGroups, before.layerGroups);
    EXPECT_EQ(doc.entities, before.entities);
    EXPECT_EQ(doc.blockDefinitions, before.blockDefinitions);
    EXPECT_TRUE(doc.report.complete);

    // A file that is no figure stores nothing at all.
    path = dir.write("not.jws", ToBytes("JwwData.and more bytes"));
    EXPECT_FALSE(ProbeJws(doc, path));
    EXPECT_EQ(doc.header, expected.header);
}

} // namespace
} // namespace torvane::testing
