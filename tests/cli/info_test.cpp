// SPDX-License-Identifier: MIT
#include "CliRunner.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSamples = TORVANE_SAMPLES_DIR;

// Reads expected.json, whose keys are drawing paths relative to the samples folder and whose
// values hold the counts that info must report. Each drawing is run through the command, and
// SCOPED_TRACE labels any failure with that path.
TEST(InfoSamples, EveryRealDrawingReadsCompletelyWithExpectedCounts) {
    if (!fs::exists(kSamples / "expected.json"))
        GTEST_SKIP() << "no sample drawings beside the project";
    std::ifstream expectedFile(kSamples / "expected.json");
    json expected = json::parse(expectedFile);

    for (const auto& [relative, want] : expected.items()) {
        SCOPED_TRACE(relative);
        CliResult run = RunCli({"info", "--json", (kSamples / relative).string()});
        EXPECT_EQ(run.exitCode, 0);
        json got = json::parse(run.out);
        // When the read is incomplete, the message shows the reason from the JSON, or nothing if
        // there is none.
        EXPECT_TRUE(got["complete"].get<bool>()) << got.value("reason", "");
        // A bytes_read equal to the file size means the reader consumed every byte of the drawing,
        // not just a readable prefix.
        EXPECT_EQ(got["bytes_read"], want["size"]);
        EXPECT_EQ(got["size"], want["size"]);
        EXPECT_EQ(got["version"], want["version"]);
        EXPECT_EQ(got["format"], "jww");
        EXPECT_EQ(got["entities"], want["entities"]);
        EXPECT_EQ(got["header_entity_count"], want["header_entity_count"]);
        EXPECT_EQ(got["block_definitions"], want["block_definitions"]);
        EXPECT_EQ(got["block_entities"], want["block_entities"]);
        EXPECT_EQ(got["unicode_strings"], want["unicode_strings"]);
        // No sample may need any character replaced while its strings are decoded.
        EXPECT_EQ(got["replaced_characters"], 0);
    }
}

// Gives each test its own temporary folder, named from the run's random seed and the test name so
// that runs cannot share it, and removes the folder after the test.
class InfoCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("torvane-info-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes in binary mode so they reach the file unchanged. The temporary stream is
    // closed at the end of the statement, so the file is complete before the command reads it.
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
};

// The eight signature bytes and four version bytes end at offset 12. There the memo's length byte
// asks for 5 bytes but only 2 follow, so the reader must stop at 12, name the memo in its reason
// and exit with 1.
TEST_F(InfoCommand, TruncatedFileReportsWhereItStoppedAndFails) {
    // Signature and version 7.00, then the memo's length byte promising more than is there.
    std::string bytes = std::string("JwwData.") + std::string("\xBC\x02\x00\x00", 4) +
                        "\x05"
                        "ab";
    fs::path path = write("cut.jww", bytes);
    CliResult run = RunCli({"info", "--json", path.string()});
    EXPECT_EQ(run.exitCode, 1);
    json got = json::parse(run.out);
    EXPECT_FALSE(got["complete"].get<bool>());
    EXPECT_EQ(got["version"], 700);
    EXPECT_EQ(got["stop_offset"], 12);
    EXPECT_NE(got["reason"].get<std::string>().find("memo"), std::string::npos);
}

// Builds one entity of every kind plus two block definitions, and records their offsets in layout.
// The lengths are the whole file, 3 bytes into the sixth entity, 40 bytes into the first block and
// 90 into the second. At each length the counts from info must match what ReadJwwFile itself put
// in the document.
TEST_F(InfoCommand, CountsAreThoseOfTheWholeDocumentForCompleteAndCutDrawings) {
    JwwBuilder b(700);
    b.addEntities(MakeEveryKind(1));
    for (int32_t number : {1, 2}) {
        BlockDefinition def;
        def.number = number;
        def.name = "block" + std::to_string(number);
        def.entities = MakeEveryKind(10 * number);
        b.addBlockDefinition(def);
    }
    DrawingLayout layout;
    const std::vector<uint8_t> bytes = b.build(&layout);
    // Complete, and cut inside the entities, the first and the second block.
    const size_t lengths[] = {bytes.size(), layout.entityOffsets[5] + 3,
                              layout.blockDefinitionOffsets[0] + 40,
                              layout.blockDefinitionOffsets[1] + 90};
    for (size_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        // Each pass overwrites the same file with a shorter or whole copy of the drawing.
        const fs::path path =
            write("drawing.jww", std::string(bytes.begin(), bytes.begin() + length));
        JwwDocument doc;
        ReadJwwFile(doc, path);
        const json got = json::parse(RunCli({"info", "--json", path.string()}).out);
        EXPECT_EQ(got["entities"]["line"], doc.entities.lines.size());
        EXPECT_EQ(got["entities"]["dimension"], doc.entities.dimensions.size());
        EXPECT_EQ(got["entities"]["block"], doc.entities.blocks.size());
        // Asserting the sizes first keeps the indexing into got["blocks"] in range.
        ASSERT_EQ(got["blocks"].size(), doc.blockDefinitions.size());
        for (size_t i = 0; i < doc.blockDefinitions.size(); ++i) {
            const BlockDefinition& def = doc.blockDefinitions[i];
            EXPECT_EQ(got["blocks"][i]["number"], def.number);
            EXPECT_EQ(got["blocks"][i]["entities"]["text"], def.entities.texts.size());
            EXPECT_EQ(got["blocks"][i]["entities"]["solid"], def.entities.solids.size());
        }
        EXPECT_EQ(got["complete"], doc.report.complete);
    }
}

// Two files holding only the signature must still give exactly two lines, each of them valid JSON.
TEST_F(InfoCommand, OneJsonLinePerFile) {
    fs::path a = write("a.jww", "JwwData.");
    fs::path b = write("b.jww", "JwwData.");
    CliResult run = RunCli({"info", "--json", a.string(), b.string()});
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(json::accept(line)) << line;
        ++count;
    }
    EXPECT_EQ(count, 2);
}

// Exit code 2 covers no command, info without a file, a file that does not exist and an unknown
// option. This is unlike the 1 that info returns for a drawing it cannot read in full.
TEST_F(InfoCommand, UsageErrorsExitWithTwo) {
    EXPECT_EQ(RunCli({}).exitCode, 2);
    EXPECT_EQ(RunCli({"info"}).exitCode, 2);
    EXPECT_EQ(RunCli({"info", (dir_ / "missing.jww").string()}).exitCode, 2);
    EXPECT_EQ(RunCli({"info", "--no-such-option", "x"}).exitCode, 2);
}

} // namespace
} // namespace torvane::testing
