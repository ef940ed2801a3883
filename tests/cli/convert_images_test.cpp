// SPDX-License-Identifier: MIT
// What the command line says of the images of each drawing: a line names
// only the image files its drawing left, under the names they took.
#include "CliRunner.h"

#include "core/ImageFixtures.h"
#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Holds one text entity that refers to photo.bmp, plus the given bytes embedded under that name.
std::vector<uint8_t> DrawingWithPhoto(const std::vector<uint8_t>& photo) {
    JwwBuilder builder(700);
    builder.add(MakeText(1, "font", "^@BM%temp%photo.bmp,100,50"));
    builder.addImage("photo.bmp", photo);
    return builder.build();
}

// Each line of output must be JSON; json::parse throws on any other line, which fails the test.
std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

TEST(ConvertImages, EachLineNamesOnlyTheImagesItsDrawingLeft) {
    TempDir dir;
    const fs::path src = dir.makeFolder("src"), dst = dir.makeFolder("dst");
    // imgA and imgC hold the same 4x4 bitmap and imgB an 8x8 one. So imgB's different photo.bmp
    // must take photo(2).bmp, while imgC's copy equals imgA's and is shared without being written.
    WriteFile(src / "imgA.jww", DrawingWithPhoto(MakeBmp(4, 4)));
    WriteFile(src / "imgB.jww", DrawingWithPhoto(MakeBmp(8, 8)));
    WriteFile(src / "imgC.jww", DrawingWithPhoto(MakeBmp(4, 4)));
    const std::string settings = (dir.path() / "torvane.ini").string();

    // The text run writes into a folder of its own, so its images never meet those of the JSON
    // run.
    const CliResult text = RunCli(
        {"convert", "--settings", settings, src.string(), "-o", (dir.path() / "text").string()});
    const CliResult r =
        RunCli({"convert", "--settings", settings, "--json", src.string(), "-o", dst.string()});

    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> lines = JsonLines(r.out);
    // Three lines for the drawings, expected in name order, and one more line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["images_written"], json::array({"photo.bmp"}));
    EXPECT_EQ(lines[1]["images_written"], json::array({"photo(2).bmp"}));
    EXPECT_EQ(lines[2]["images_written"], json::array());
    EXPECT_EQ(lines[2]["images"].back()["action"], "shared");
    for (const json& line : {lines[0], lines[1], lines[2]})
        EXPECT_EQ(line["images_replaced"], json::array());
    // The text says the same: imgB wrote photo(2).bmp, never photo.bmp.
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text from imgB's name up to imgC's holds only imgB's lines. If imgC is not found, substr
    // takes the rest of the output.
    const size_t b = text.out.find("imgB.jww");
    const size_t c = text.out.find("imgC.jww");
    ASSERT_NE(b, std::string::npos);
    const std::string linesOfB = text.out.substr(b, c - b);
    EXPECT_NE(linesOfB.find("written photo(2).bmp"), std::string::npos) << linesOfB;
    EXPECT_EQ(linesOfB.find("written photo.bmp"), std::string::npos) << linesOfB;
}

} // namespace
} // namespace torvane::testing
