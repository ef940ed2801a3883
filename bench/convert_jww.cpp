// SPDX-License-Identifier: MIT
// Conversion benchmark: the large drawing of read_jww converted to every
// target, compared with copying the file with cp.
//
//   convert_jww [--entities N] [--runs N]   also the whole processes of torvane-cli beside
//                                           cp: start, a real drawing, that drawing, 1,000 drawings
//   convert_jww --file F [--runs N]         that drawing in place of the generated one
#include "common/LargeDrawing.h"
#include "common/Measure.h"
#include "common/SampleDrawings.h"
#include "common/WholeProcess.h"
#include "conversion/Conversion.h"
#include "document/JwsDocument.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Converts `source` into `folder` under the target index given; any failure ends the benchmark
// with status 1.
void ConvertOrDie(const fs::path& source, const fs::path& folder, int32_t targetIndex) {
    Settings settings;
    settings.destinationFolder = folder.string() + "/";
    settings.targetVersionIndex = targetIndex;
    JwwDocument doc;
    JwsDocument figure;
    ConversionJob job{settings, doc, nullptr, nullptr, figure, nullptr};
    // The output keeps the source's file name, so each target's conversion replaces the previous
    // target's output in that same folder.
    ConversionOutcome outcome = ConvertJwwFile(source, folder / source.filename(), job);
    if (outcome.result() != kConverted) {
        std::fprintf(stderr, "conversion failed: %s\n",
                     messages::Text(outcome.reason, messages::Language::English).c_str());
        std::exit(1);
    }
    // Removes any .BAK file beside the output, e.g. out/large.BAK; replace_extension changes
    // `backup` itself.
    fs::path backup = folder / source.filename();
    fs::remove(backup.replace_extension(".BAK"));
}

// The page's row: its own benchmark in a headless browser, when the page is
// built (bash scripts/web.sh --build) and Node.js is there.
void ReportThePage(const fs::path& drawing, const fs::path& large, int runs) {
    // Both paths come from the source tree: the page's own benchmark script and the built page it
    // loads.
    const fs::path script = fs::path(TORVANE_SOURCE_DIR) / "web" / "bench" / "page-convert.mjs";
    const fs::path page = fs::path(TORVANE_SOURCE_DIR) / "web" / "dist";
    // The row needs both the built page folder and a `node` that runs; if either is missing, only
    // a note is printed.
    if (!fs::exists(page) || !bench::RunProgram({"node", "--version"})) {
        std::printf("\nthe page: not built (bash scripts/web.sh --build), left out\n");
        return;
    }
    std::printf("\nthe page, %s and the drawing above by torvane-cli, in Node.js and in headless "
                "Chromium (goal: the page at most 2x the native in-process time):\n",
                drawing.filename().c_str());
    // Flushed so that this heading appears before anything the node child prints.
    std::fflush(stdout);
    bench::RunProgram(
        {"node", script.string(), drawing.string(), large.string(), std::to_string(runs)});
}

// torvane-cli as a whole process beside cp of the same bytes.
void ReportWholeProcesses(const fs::path& large, const fs::path& work, int runs) {
    // Every whole-process command below runs this torvane-cli.
    const std::string cli = TORVANE_CLI_PATH;
    // An empty settings file: the defaults, without the notice that a
    // missing one gives on every run.
    const std::string settings = (work / "empty.ini").string();
    if (std::FILE* file = std::fopen(settings.c_str(), "w"))
        std::fclose(file);
    // Every conversion targets 6.00 with the empty settings file; only the source and the output
    // folder change.
    auto convert = [&](const fs::path& source, const fs::path& folder) {
        return std::vector<std::string>{cli,    "convert",       source.string(),
                                        "-o",   folder.string(), "--target",
                                        "6.00", "--settings",    settings};
    };
    std::printf("\nwhole processes (medians of %d runs, each pair run in turn):\n", runs);
    // The goal for the start is 5 ms, whatever `true` takes.
    const bench::Paired start = bench::RunPaired({cli, "--version"}, {"true"}, runs);
    // Only a's figures and b's wall time are printed; the pair's ratio is not used.
    std::printf("%-28s %8.1f ms, peak %6.1f MiB (goal: at most 5 ms) | true %8.1f ms\n",
                "torvane-cli --version", start.a.wallMs, start.a.peakMiB, start.b.wallMs);
    // The largest sample has a goal of 1.5 against cp; the durable copy after it gives the floor
    // that writing to disk sets, with no goal.
    if (fs::path real = bench::LargestSample(TORVANE_SAMPLES_DIR); !real.empty()) {
        bench::PrintBesideCopy("convert " + real.filename().string(), convert(real, work / "real"),
                               real, work / "real.cp", runs, 1.5);
        bench::PrintBesideDurableCopy("  the same", convert(real, work / "real"), real,
                                      work / "real.cp", runs);
    }
    // The generated drawing has a goal of 2.0 against cp; both of its rows write into work/whole,
    // which is removed after them.
    bench::PrintBesideCopy("convert the drawing above", convert(large, work / "whole"), large,
                           work / "large.cp", runs, 2.0);
    bench::PrintBesideDurableCopy("  the same", convert(large, work / "whole"), large,
                                  work / "large.cp", runs);
    fs::remove_all(work / "whole");
    const fs::path folder = work / "thousand";
    // Reported only when WriteSampleFolder gives true; the folder of 1,000 drawings is converted
    // as a single argument.
    if (bench::WriteSampleFolder(TORVANE_SAMPLES_DIR, folder, 1000)) {
        bench::PrintPaired(
            "convert 1,000 drawings",
            bench::RunPaired(convert(folder, work / "folder"),
                             {"cp", "-r", folder.string(), (work / "folder.cp").string()}, runs),
            "cp -r", 2.0);
        // The copy on the disk when it ends: one sync of its file system.
        const std::string durableCopy = "cp -r '" + folder.string() + "' '" +
                                        (work / "folder.sync").string() + "' && sync -f '" +
                                        (work / "folder.sync").string() + "'";
        // The same conversion against a copy that a sync has put on disk; a goal of 0 prints none.
        bench::PrintPaired(
            "  the same",
            bench::RunPaired(convert(folder, work / "folder"), {"sh", "-c", durableCopy}, runs),
            "cp -r+sync", 0);
    }
    // The smallest sample is rendered, with PNG as a and SVG as b, so the ratio is PNG over SVG.
    if (fs::path small = bench::SmallestSample(TORVANE_SAMPLES_DIR); !small.empty()) {
        const std::string label = "render " + small.filename().string() + " to PNG";
        // Both commands differ only in the extension of work/picture.
        auto render = [&](const char* extension) {
            return std::vector<std::string>{cli, "render", small.string(), "-o",
                                            (work / "picture").string() + extension};
        };
        bench::PrintPaired(label.c_str(), bench::RunPaired(render(".png"), render(".svg"), runs),
                           "SVG", 0);
        // The PNG goal is printed on its own line because the ratio line has no goal.
        std::printf("(goal for the PNG: at most 30 ms)\n");
    }
    std::printf("(goal for the large drawing's peak: at most 64 MiB)\n");
    // The page's row runs last, and only when a real sample exists to give it.
    if (fs::path real = bench::LargestSample(TORVANE_SAMPLES_DIR); !real.empty())
        ReportThePage(real, large, runs);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    size_t entities = 1'000'000;
    std::string probeSource, probeFolder, file;
    int probeTarget = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::stoi(argv[++i]);
        else if (arg == "--entities" && i + 1 < argc)
            entities = std::stoul(argv[++i]);
        else if (arg == "--file" && i + 1 < argc)
            file = argv[++i];
        else if (arg == "--memory-probe" && i + 3 < argc) {
            probeSource = argv[++i];
            probeFolder = argv[++i];
            probeTarget = std::stoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: convert_jww [--entities N | --file F] [--runs N]\n");
            return 2;
        }
    }
    // Only the parent starts the launcher, before any drawing is written, as WholeProcess.h
    // requires; a probe child skips it.
    if (probeSource.empty())
        bench::StartLauncher();
    // A child measured by PeakMemoryOfChild does one conversion and prints its own peak.
    if (!probeSource.empty()) { // child: one conversion, measured from outside
        ConvertOrDie(probeSource, probeFolder, probeTarget);
        std::printf("peak-memory: %llu\n",
                    static_cast<unsigned long long>(bench::PeakMemoryOfThisProcess()));
        return 0;
    }

    fs::path work = fs::temp_directory_path() / ("torvane-bench-" + std::to_string(::getpid()));
    fs::create_directories(work / "src");
    fs::create_directories(work / "out");
    fs::path source = work / "src" / "large.jww";
    // Either the size WriteLargeDrawing returns or the copied file's size; it sets the memory
    // limit below.
    size_t size = 0;
    if (file.empty()) {
        size = bench::WriteLargeDrawing(source, entities);
    } else {
        fs::copy_file(file, source);
        size = static_cast<size_t>(fs::file_size(source));
    }
    fs::path copy = work / "out" / "copy.jww";
    // This first cp is left out of the timing, so the timed copies and conversions read bytes that
    // are already cached.
    bench::RunProgram({"cp", source.string(), copy.string()});
    double cpMs = bench::MedianMilliseconds(runs, [&] {
        bench::RunProgram({"cp", source.string(), copy.string()});
    });
    fs::remove(copy);

    // Twice the drawing plus 32 MiB: a 100,000,000-byte drawing gives 200,000,000 + 33,554,432 =
    // 233,554,432 bytes, about 222.7 MiB.
    const uint64_t limit = 2 * static_cast<uint64_t>(size) + (32u << 20);
    if (file.empty())
        std::printf("drawing:     %zu entities, %.1f MB\n", entities, size / 1e6);
    else
        std::printf("drawing:     %s, %.1f MB\n", file.c_str(), size / 1e6);
    std::printf("cp:          %.1f ms\n", cpMs);
    // Covers every index of kTargetVersions; each target is timed in process, then measured in a
    // --memory-probe child, and its ratio is taken to the cp median.
    for (int targetIndex = 0; targetIndex < static_cast<int>(kTargetVersions.size());
         ++targetIndex) {
        double ms = bench::MedianMilliseconds(
            runs, [&] { ConvertOrDie(source, work / "out", targetIndex); });
        uint64_t peak =
            bench::PeakMemoryOfChild({"--memory-probe", source.string(), (work / "out").string(),
                                      std::to_string(targetIndex)});
        std::printf("to %s:     %.1f ms, ratio %.2f (goal: at most 2.5), peak %.1f MiB (goal: at "
                    "most %.1f MiB)\n",
                    TargetFromIndex(targetIndex).text().c_str(), ms, ms / cpMs, peak / 1048576.0,
                    limit / 1048576.0);
    }
    // Uses work/out's neighbours in `work`, all of which go with the remove_all below.
    ReportWholeProcesses(source, work, runs);
    // A failure inside ConvertOrDie exits before this line, leaving the temporary folder behind.
    fs::remove_all(work);
    return 0;
}
