// SPDX-License-Identifier: MIT
// Read benchmark: generates a large version-7.00 drawing and compares
// ReadJwwFile with a plain read of the same bytes.
//
//   read_jww [--entities N] [--runs N]      generated drawing, full report, with the
//                                           whole processes of torvane-cli info beside cp:
//                                           the largest sample and that drawing
//   read_jww --file F --runs N              median ms of one ReadJwwFile of F (last line)
//   read_jww --make F [--entities N]        only writes the generated drawing to F
#include "common/LargeDrawing.h"
#include "common/Measure.h"
#include "common/SampleDrawings.h"
#include "common/WholeProcess.h"
#include "formats/jww/Jww.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace torvane;

namespace {

void ReadOrDie(const std::filesystem::path& path) {
    JwwDocument doc;
    if (!ReadJwwFile(doc, path)) {
        std::fprintf(stderr, "read stopped at %llu: %s\n",
                     static_cast<unsigned long long>(doc.report.stopOffset),
                     messages::Text(doc.report.reason, messages::Language::English).c_str());
        std::exit(1);
    }
}

// torvane-cli info, plain and --json, as whole processes beside cp of the
// same bytes.
void ReportWholeProcesses(const std::filesystem::path& large, const std::filesystem::path& work,
                          int runs) {
    const std::string cli = TORVANE_CLI_PATH;
    std::printf("\nwhole processes (medians of %d runs, each pair run in turn):\n", runs);
    auto report = [&](const std::filesystem::path& file, const std::string& name) {
        for (const char* json : {"", "--json"}) {
            std::vector<std::string> info{cli, "info", file.string()};
            if (*json)
                info.push_back(json);
            const std::string label = "info " + std::string(*json ? "--json " : "") + name;
            bench::PrintBesideCopy(label, info, file, work / "copy.jww", runs, 0);
        }
    };
    if (std::filesystem::path real = bench::LargestSample(TORVANE_SAMPLES_DIR); !real.empty())
        report(real, real.filename().string());
    report(large, "the drawing above");
}

} // namespace

int main(int argc, char** argv) {
    std::string file;
    int runs = 5;
    size_t entities = 1'000'000;
    std::string make;
    bool memoryProbe = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--file" && i + 1 < argc)
            file = argv[++i];
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::stoi(argv[++i]);
        else if (arg == "--entities" && i + 1 < argc)
            entities = std::stoul(argv[++i]);
        else if (arg == "--make" && i + 1 < argc)
            make = argv[++i];
        else if (arg == "--memory-probe")
            memoryProbe = true;
        else {
            std::fprintf(stderr, "usage: read_jww [--entities N] [--runs N] | --file F --runs N | "
                                 "--make F [--entities N]\n");
            return 2;
        }
    }
    if (memoryProbe) { // child: one read, measured from outside
        ReadOrDie(file);
        std::printf("peak-memory: %llu\n",
                    static_cast<unsigned long long>(bench::PeakMemoryOfThisProcess()));
        return 0;
    }
    if (!make.empty()) {
        bench::WriteLargeDrawing(make, entities);
        return 0;
    }
    if (!file.empty()) {
        ReadOrDie(file); // warm the page cache
        std::printf("%.3f\n", bench::MedianMilliseconds(runs, [&] { ReadOrDie(file); }));
        return 0;
    }

    bench::StartLauncher(); // before the drawing is made: see WholeProcess.h
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("torvane-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path path = work / "large.jww";
    size_t size = bench::WriteLargeDrawing(path, entities);
    bench::PlainRead(path);
    double plainMs = bench::MedianMilliseconds(runs, [&] { bench::PlainRead(path); });
    double streamMs = bench::MedianMilliseconds(runs, [&] { bench::StreamingRead(path); });
    double readMs = bench::MedianMilliseconds(runs, [&] { ReadOrDie(path); });
    uint64_t peak = bench::PeakMemoryOfChild({"--memory-probe", "--file", path.string()});

    const double mb = size / 1e6;
    const uint64_t limit = 2 * static_cast<uint64_t>(size) + (32u << 20);
    std::printf("drawing:        %zu entities, %.1f MB\n", entities, mb);
    std::printf("plain read:     %.1f ms (%.0f MB/s) into memory\n", plainMs,
                mb / (plainMs / 1000));
    std::printf("streaming read: %.1f ms (%.0f MB/s) through a 1 MiB buffer\n", streamMs,
                mb / (streamMs / 1000));
    std::printf("ReadJwwFile:    %.1f ms (%.0f MB/s)\n", readMs, mb / (readMs / 1000));
    std::printf("ratio:          %.2f to the plain read (goal: at most 1.5), %.1f to streaming\n",
                readMs / plainMs, readMs / streamMs);
    std::printf("peak memory:    %.1f MiB (goal: at most %.1f MiB)\n", peak / 1048576.0,
                limit / 1048576.0);
    ReportWholeProcesses(path, work, runs);
    std::filesystem::remove_all(work);
    return 0;
}
