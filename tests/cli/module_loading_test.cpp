// SPDX-License-Identifier: MIT
// The image library and the SVG rasterisers are loaded only by the work that
// needs them: glibc's loader names every file it opens under LD_DEBUG=files.
#include "core/ImageFixtures.h"
#include "support/DrawingBuilder.h"
#include "support/SampleDrawings.h"
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

// What the loader reported while torvane-cli ran with `args` (no quoting:
// the tests pass plain paths).
std::string LoaderLog(const std::string& args) {
    const std::string command =
        "LD_DEBUG=files " + std::string(TORVANE_CLI_PATH) + " " + args + " 2>&1 >/dev/null";
    std::string log;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return log;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        log.append(buffer.data(), n);
    ::pclose(pipe);
    return log;
}

bool Loaded(const std::string& log, const std::string& library) {
    return log.find("file=" + library) != std::string::npos ||
           log.find("/" + library) != std::string::npos;
}

enum class Drawing {
    Lines,
    EmbeddedBitmap, // a bitmap in the drawing, which a conversion extracts
    PlacedPicture,  // the image text of a picture file beside the drawing
};

std::vector<uint8_t> BytesOf(Drawing drawing) {
    switch (drawing) {
    case Drawing::Lines:
        return DrawingOfLines(1);
    case Drawing::EmbeddedBitmap:
        return DrawingWithPhoto(MakeBmp(4, 4));
    case Drawing::PlacedPicture:
        return DrawingThatPlacesPicture("photo.bmp");
    }
    return {};
}

struct ModuleCase {
    const char* what;
    Drawing drawing;
    const char* command; // "%s" becomes the drawing, "%o" the output folder
    bool loadsImageTools;
    bool loadsOwnRasteriser;  // cairo alone, for the renderer's own SVG
    bool loadsFullRasteriser; // librsvg, for what the light one leaves
};

TEST(ModuleLoading, EachLibraryOnlyForTheWorkThatNeedsIt) {
    using enum Drawing;
    const ModuleCase cases[] = {
        {"version", Lines, "--version", false, false, false},
        {"convert without images", Lines, "convert %s -o %o", false, false, false},
        {"info", EmbeddedBitmap, "info %s", false, false, false},
        {"convert with a bitmap", EmbeddedBitmap, "convert %s -o %o", true, false, false},
        {"render to PNG", Lines, "render %s -o %o/a.png", false, true, false},
        {"render to PDF", Lines, "render %s -o %o/a.pdf", false, true, false},
        {"render a picture to PNG", PlacedPicture, "render %s -o %o/a.png", false, true, true},
    };
    for (const ModuleCase& c : cases) {
        TempDir dir;
        const std::string drawing = dir.write("a.jww", BytesOf(c.drawing)).string();
        dir.write("photo.bmp", MakeBmp(4, 4));
        std::string args = c.command;
        for (auto [mark, value] : {std::pair<std::string, std::string>{"%s", drawing},
                                   {"%o", (dir.path() / "out").string()}}) {
            if (size_t at = args.find(mark); at != std::string::npos)
                args.replace(at, mark.size(), value);
        }
        const std::string log = LoaderLog(args);
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(Loaded(log, "torvane-image-tools.so"), c.loadsImageTools) << c.what;
        EXPECT_EQ(Loaded(log, "libMagick++"), c.loadsImageTools) << c.what;
        EXPECT_EQ(Loaded(log, "torvane-own-svg-raster.so"), c.loadsOwnRasteriser) << c.what;
        EXPECT_EQ(Loaded(log, "libcairo"), c.loadsOwnRasteriser || c.loadsFullRasteriser) << c.what;
        EXPECT_EQ(Loaded(log, "torvane-svg-raster.so"), c.loadsFullRasteriser) << c.what;
        EXPECT_EQ(Loaded(log, "librsvg"), c.loadsFullRasteriser) << c.what;
    }
}

} // namespace
} // namespace torvane::testing
