// SPDX-License-Identifier: MIT
#include "CliRunner.h"

#include "core/ImageFixtures.h"
#include "support/DrawingBuilder.h"
#include "support/GzipFixture.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The text's ^@BM reference names a bitmap, and the drawing stores that bitmap gzipped as
// plan_jpg.bmp.gz. With --reencode-images and --delete-extracted, the report must list that image
// as re-encoded to plan.jpg. The JPEG must then be in dst and the extracted bitmap must be gone.
TEST(ConvertCommandImages, ReencodeImagesReportsTheReencodedImage) {
    TempDir dir;
    const fs::path src = dir.makeFolder("src");
    const fs::path dst = dir.path() / "dst";
    JwwBuilder builder(700);
    builder.add(MakeText(1, "font", "^@BM%temp%plan_jpg.bmp,100,50"));
    builder.addImage("plan_jpg.bmp.gz", Gzip(MakeBmp(16, 12)));
    const fs::path drawing = src / "img.jww";
    WriteFile(drawing, builder.build());

    CliResult r =
        RunCli({"convert", "--settings", (dir.path() / "torvane.ini").string(), "--json",
                "--reencode-images", "--delete-extracted", drawing.string(), "-o", dst.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    // The first line of output is this drawing's report.
    ASSERT_TRUE(std::getline(lines, line));
    const json report = json::parse(line);
    ASSERT_TRUE(report["images"].is_array());
    bool reencoded = false;
    for (const json& image : report["images"]) {
        // Other entries in images may carry other actions, so the test only requires that at least
        // one is re-encoded.
        if (image["action"] == "re-encoded") {
            reencoded = true;
            EXPECT_EQ(image["name"], "plan_jpg.bmp.gz");
            EXPECT_EQ(image["file"], "plan.jpg");
        }
    }
    EXPECT_TRUE(reencoded) << line;
    EXPECT_TRUE(fs::exists(dst / "plan.jpg"));
    EXPECT_FALSE(fs::exists(dst / "plan_jpg.bmp"));
}

} // namespace
} // namespace torvane::testing
