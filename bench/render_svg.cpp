// SPDX-License-Identifier: MIT
// Render benchmark: a generated drawing of about a million entities, read and
// drawn into an SVG file; the time of the drawing alone and the peak memory
// of a whole run (read and render) against the conversion's goal of twice
// the file size plus 32 MiB.
//
//   render_svg [--entities N] [--runs N]
//   render_svg --file F [--runs N]          a drawing of your own
#include "common/LargeDrawing.h"
#include "common/Measure.h"
#include "files/OutputFileStream.h"
#include "formats/jww/Jww.h"
#include "render/RenderSvg.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace torvane;
namespace fs = std::filesystem;

namespace {

void ReadOrDie(JwwDocument& doc, const fs::path& path) {
    if (!ReadJwwFile(doc, path)) {
        std::fprintf(stderr, "read stopped: %s\n",
                     messages::Text(doc.report.reason, messages::Language::English).c_str());
        std::exit(1);
    }
    // Every layer shown, so that every entity is drawn.
    for (LayerGroup& g : doc.layerGroups)
        g.state = 2;
    for (Layer& l : doc.layers)
        l.state = 2;
}

uint64_t RenderOrDie(const JwwDocument& doc, const fs::path& svg) {
    Result<OutputFile> file = OutputFile::Create(svg);
    if (!file) {
        std::fprintf(stderr, "%s\n",
                     messages::Text(file.error(), messages::Language::English).c_str());
        std::exit(1);
    }
    OutputFileStream out(std::move(*file));
    render::RenderSvg(doc, out);
    if (Result<void> committed = out.commit(); !committed) {
        std::fprintf(stderr, "%s\n",
                     messages::Text(committed.error(), messages::Language::English).c_str());
        std::exit(1);
    }
    return fs::file_size(svg);
}

} // namespace

int main(int argc, char** argv) {
    std::string file;
    int runs = 3;
    size_t entities = 1'000'000;
    bool memoryProbe = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--file" && i + 1 < argc)
            file = argv[++i];
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::stoi(argv[++i]);
        else if (arg == "--entities" && i + 1 < argc)
            entities = std::stoul(argv[++i]);
        else if (arg == "--memory-probe")
            memoryProbe = true;
        else {
            std::fprintf(stderr, "usage: render_svg [--entities N] [--runs N] [--file F]\n");
            return 2;
        }
    }
    const std::string stem =
        (fs::temp_directory_path() / ("torvane-render-bench-" + std::to_string(::getpid())))
            .string();
    if (memoryProbe) { // child: one read and one rendering, measured from outside
        JwwDocument doc;
        ReadOrDie(doc, file);
        RenderOrDie(doc, stem + ".svg");
        fs::remove(stem + ".svg");
        std::printf("peak-memory: %llu\n",
                    static_cast<unsigned long long>(bench::PeakMemoryOfThisProcess()));
        return 0;
    }

    const bool generated = file.empty();
    const fs::path drawing = generated ? fs::path(stem + ".jww") : fs::path(file);
    if (generated)
        bench::WriteLargeDrawing(drawing, entities);
    const uint64_t size = fs::file_size(drawing);
    JwwDocument doc;
    ReadOrDie(doc, drawing);
    const fs::path svg = stem + ".svg";
    uint64_t svgSize = 0;
    const double renderMs =
        bench::MedianMilliseconds(runs, [&] { svgSize = RenderOrDie(doc, svg); });
    fs::remove(svg);
    const uint64_t peak = bench::PeakMemoryOfChild({"--memory-probe", "--file", drawing.string()});
    if (generated)
        fs::remove(drawing);

    const uint64_t limit = 2 * size + (32u << 20);
    std::printf("drawing:      %zu entities in the document, %.1f MB\n", doc.entities.size(),
                size / 1e6);
    std::printf("render:       %.1f ms to an SVG of %.1f MB\n", renderMs, svgSize / 1e6);
    std::printf("peak memory:  %.1f MiB for read and render (goal: at most %.1f MiB)\n",
                peak / 1048576.0, limit / 1048576.0);
    return 0;
}
