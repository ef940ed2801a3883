// SPDX-License-Identifier: MIT
// The light rasteriser (cairo alone) against the full one (librsvg): the same
// pixels, to antialiasing, for the renderer's own SVG, and a clean hand-over
// of everything it does not draw alike.
#include "cli/SvgRaster.h"
#include "files/SharedModule.h"
#include "render/RenderFile.h"
#include "render/SvgWriter.h"
#include "support/MessageChecks.h"
#include "support/WriterSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

template <class Module> const Module* LoadRasteriser(const char* file, const char* entryPoint) {
    Result<void*> entry = LoadModuleEntryPoint(file, entryPoint);
    EXPECT_TRUE(entry.ok()) << file;
    return entry ? reinterpret_cast<const Module* (*)()>(*entry)() : nullptr;
}

const cli::OwnSvgRasterModule* Light() {
    return LoadRasteriser<cli::OwnSvgRasterModule>(cli::kOwnSvgRasterModuleFile,
                                                   cli::kOwnSvgRasterEntryPoint);
}

const cli::SvgRasterModule* Full() {
    return LoadRasteriser<cli::SvgRasterModule>(cli::kSvgRasterModuleFile,
                                                cli::kSvgRasterEntryPoint);
}

// What a module answered: a raster, or nothing and its error text.
struct Answer {
    std::optional<cli::Raster> raster;
    std::string error;
};

template <class Module> Answer Rasterize(const Module* module, std::string_view svg, int width) {
    Answer answer;
    if (module == nullptr)
        return answer;
    ModuleFault fault;
    answer.raster = module->rasterize(svg, width, width * 210 / 297, answer.error, fault);
    EXPECT_EQ(fault.kind, ModuleFault::Kind::None) << fault.what;
    return answer;
}

// How far two rasters of the same size are apart: the share of pixels with a
// channel more than a tenth of its range off, and the mean difference of a
// channel (0 to 255).
struct Difference {
    double farPixels = 1, meanChannel = 255;
};

Difference Compare(const cli::Raster& a, const cli::Raster& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return {};
    size_t far = 0;
    double total = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int largest = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int d =
                std::abs(int((a.pixels[i] >> shift) & 0xff) - int((b.pixels[i] >> shift) & 0xff));
            largest = std::max(largest, d);
            total += d;
        }
        far += largest > 25;
    }
    return {double(far) / a.pixels.size(), total / (4.0 * a.pixels.size())};
}

void ExpectAlike(std::string_view svg, int width, const std::string& what) {
    const Answer light = Rasterize(Light(), svg, width);
    const Answer full = Rasterize(Full(), svg, width);
    ASSERT_TRUE(light.raster) << what << ": " << light.error;
    ASSERT_TRUE(full.raster) << what << ": " << full.error;
    const Difference d = Compare(*light.raster, *full.raster);
    // Edges of strokes and glyphs may differ by a shade where the two
    // renderers cut curves into lines at other points.
    EXPECT_LT(d.farPixels, 1e-4) << what;
    EXPECT_LT(d.meanChannel, 0.2) << what;
}

TEST(LightRasteriser, DrawsWhatTheFullOneDrawsOfEveryCallOfTheWriter) {
    ExpectAlike(EverythingTheWriterWrites(), 1600, "every call of the writer");
}

TEST(LightRasteriser, DrawsWhatTheFullOneDrawsOfTheSampleDrawings) {
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::exists(samples))
        GTEST_SKIP() << "no samples at " << samples;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".jww" && extension != ".jws")
            continue;
        std::ostringstream svg;
        ASSERT_TRUE(render::RenderDrawingFile(entry.path(), svg).rendered) << entry.path();
        ExpectAlike(svg.str(), 1200, entry.path().filename().string());
    }
}

// The sheet of EverythingTheWriterWrites with `from` replaced by `to`.
std::string Changed(std::string from, std::string to) {
    std::string svg = EverythingTheWriterWrites();
    const size_t at = svg.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        svg.replace(at, from.size(), to);
    return svg;
}

TEST(LightRasteriser, LeavesToTheFullOneWhatItDoesNotDrawAlike) {
    // A one-pixel PNG, as a picture's data URL.
    const std::string picture =
        "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" "
        "transform=\"matrix(50 0 0 50 10 10)\" href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhE"
        "UgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\"/>\n";
    struct Case {
        const char* what;
        std::string svg;
    };
    const Case cases[] = {
        {"a picture", Changed("<circle", picture + "<circle")},
        {"a font other than the IPA fonts", Changed("\"IPAMincho\"", "\"DejaVu Serif\"")},
        {"a character the IPA fonts lack", Changed("label", "label \xF0\x9F\x98\x80")},
        {"SVG from elsewhere", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                               "height=\"10\"><rect width=\"5\" height=\"5\"/></svg>"},
    };
    for (const Case& c : cases) {
        const Answer light = Rasterize(Light(), c.svg, 300);
        EXPECT_FALSE(light.raster) << c.what;
        EXPECT_EQ(light.error, "") << c.what;
        messages::Message error = messages::SystemError(0);
        const std::optional<cli::Raster> drawn = cli::RasterizeSvg(c.svg, 300, 212, error);
        const Answer full = Rasterize(Full(), c.svg, 300);
        ASSERT_TRUE(drawn) << c.what << ": " << error;
        ASSERT_TRUE(full.raster) << c.what << ": " << full.error;
        EXPECT_TRUE(drawn->pixels == full.raster->pixels) << c.what << " is not the full one's";
    }
}

TEST(LightRasteriser, RefusesAPictureSizeOutOfRangeItself) {
    const Answer light = Rasterize(Light(), EverythingTheWriterWrites(), 0);
    EXPECT_FALSE(light.raster);
    EXPECT_NE(light.error.find("out of range"), std::string::npos) << light.error;
}

} // namespace
} // namespace torvane::testing
