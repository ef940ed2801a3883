// SPDX-License-Identifier: MIT
// The image library and the SVG rasteriser are loaded only by the work that
// needs them: glibc's loader names every file it opens under LD_DEBUG=files.
#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"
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

struct ModuleCase {
    const char* what;
    bool withImage;
    const char* command; // "%s" becomes the drawing, "%o" the output folder
    bool loadsImageTools;
    bool loadsRasteriser;
};

TEST(ModuleLoading, EachLibraryOnlyForTheWorkThatNeedsIt) {
    const ModuleCase cases[] = {
        {"version", false, "--version", false, false},
        {"convert without images", false, "convert %s -o %o", false, false},
        {"info", true, "info %s", false, false},
        {"convert with a bitmap", true, "convert %s -o %o", true, false},
        {"render to PNG", false, "render %s -o %o/a.png", false, true},
    };
    for (const ModuleCase& c : cases) {
        TempDir dir;
        JwwBuilder builder(700);
        builder.add(MakeLine(1));
        if (c.withImage)
            builder.addImage("photo.bmp", std::vector<uint8_t>(100, 'B'));
        const std::string drawing = dir.write("a.jww", builder.build()).string();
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
        EXPECT_EQ(Loaded(log, "torvane-svg-raster.so"), c.loadsRasteriser) << c.what;
        EXPECT_EQ(Loaded(log, "librsvg"), c.loadsRasteriser) << c.what;
    }
}

} // namespace
} // namespace torvane::testing
