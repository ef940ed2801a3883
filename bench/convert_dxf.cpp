// SPDX-License-Identifier: MIT
// DXF benchmark: the largest shared sample and the large drawing of read_jww
// (1,000,000 entities) converted to DXF, beside their conversion to 6.00:
// wall time and peak memory in process, then as whole torvane-cli processes.
//
//   convert_dxf [--entities N] [--runs N]
//   convert_dxf --file F [--runs N]         that drawing in place of the generated one
#include "common/LargeDrawing.h"
#include "common/Measure.h"
#include "common/SampleDrawings.h"
#include "common/WholeProcess.h"
#include "conversion/Conversion.h"
#include "conversion/DxfConversion.h"
#include "document/JwsDocument.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// The targetVersionIndex given to every in-process conversion in this file, including the DXF
// ones, since ConvertOrDie sets it whatever the target is.
constexpr int kTarget600 = 0;
// Selects the DXF path in ConvertOrDie and the ".dxf" extension in the size scan; any other target
// string, here "6.00", takes ConvertJwwFile.
const std::string kDxf = "dxf";

// One conversion in this process: to DXF, or to 6.00.
void ConvertOrDie(const fs::path& source, const fs::path& folder, const std::string& target) {
    Settings settings;
    // Only the settings receive the folder, with a trailing slash; the destination path handed to
    // the conversion is built separately below.
    settings.destinationFolder = folder.string() + "/";
    settings.targetVersionIndex = kTarget600;
    JwwDocument doc;
    JwsDocument figure;
    // Settings, document and figure are locals built afresh on each call, so no state carries from
    // one timed run to the next.
    ConversionJob job{settings, doc, nullptr, nullptr, figure, nullptr};
    // A DXF output is named by DxfDestination within the folder; a 6.00 output keeps the source's
    // file name in the folder.
    const fs::path destination =
        target == kDxf ? DxfDestination(source, folder) : folder / source.filename();
    const ConversionOutcome outcome = target == kDxf ? ConvertToDxf(source, destination, false, job)
                                                     : ConvertJwwFile(source, destination, job);
    // Any outcome other than kConverted ends the whole benchmark with status 1, so no median is
    // ever printed over a failed conversion.
    if (outcome.result() != kConverted) {
        std::fprintf(stderr, "conversion failed: %s\n",
                     messages::Text(outcome.reason, messages::Language::English).c_str());
        std::exit(1);
    }
    // replace_extension changes the path it is called on, hence the copy; e.g. out/large.jww
    // becomes out/large.BAK, and any such file is removed.
    fs::path backup = destination;
    fs::remove(backup.replace_extension(".BAK"));
}

// In process: median time and peak memory of each target.
void ReportInProcess(const fs::path& source, const fs::path& work, int runs) {
    // Both targets write into this one folder, so the size scan below tells their outputs apart by
    // extension alone.
    const fs::path out = work / "out";
    fs::create_directories(out);
    for (const std::string& target : {std::string("6.00"), kDxf}) {
        const double ms =
            bench::MedianMilliseconds(runs, [&] { ConvertOrDie(source, out, target); });
        // The peak comes from a child started with --memory-probe, which does one conversion and
        // prints its own peak, so nothing allocated in this process counts.
        const uint64_t peak =
            bench::PeakMemoryOfChild({"--memory-probe", source.string(), out.string(), target});
        // Stays 0 when no file with the target's extension is found; when several match, the last
        // one listed wins.
        uintmax_t size = 0;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == (target == kDxf ? ".dxf" : ".jww"))
                size = entry.file_size();
        // MiB for memory and decimal MB for files: a peak of 104,857,600 bytes prints as 100.0,
        // and 50,000,000 bytes written prints as 50.0.
        std::printf("  to %-4s %9.1f ms, peak %7.1f MiB, written %7.1f MB\n", target.c_str(), ms,
                    peak / 1048576.0, size / 1e6);
    }
    // Removed so that the next Report starts with an empty output folder.
    fs::remove_all(out);
}

// torvane-cli as a whole process, DXF beside 6.00.
void ReportWholeProcess(const std::string& label, const fs::path& source, const fs::path& work,
                        int runs) {
    // The file is created empty; if fopen fails, its path is still passed to torvane-cli.
    const std::string settings = (work / "empty.ini").string();
    if (std::FILE* file = std::fopen(settings.c_str(), "w"))
        std::fclose(file);
    // The two commands differ only in target and output folder, so the ratio compares the targets
    // alone.
    auto convert = [&](const std::string& target, const fs::path& folder) {
        return std::vector<std::string>{TORVANE_CLI_PATH, "convert",  source.string(), "-o",
                                        folder.string(),  "--target", target,          "--settings",
                                        settings};
    };
    // The ratio is DXF over 6.00, from interleaved runs; a goal of 0 prints no goal.
    bench::PrintPaired(
        label.c_str(),
        bench::RunPaired(convert(kDxf, work / "dxf"), convert("6.00", work / "600"), runs), "6.00",
        0);
    fs::remove_all(work / "dxf");
    fs::remove_all(work / "600");
}

// Prints the source's name and decimal size first, then the in-process figures, then the
// whole-process line.
void Report(const std::string& label, const fs::path& source, const fs::path& work, int runs) {
    std::printf("%s: %s, %.1f MB\n", label.c_str(), source.filename().c_str(),
                fs::file_size(source) / 1e6);
    ReportInProcess(source, work, runs);
    ReportWholeProcess("  torvane-cli to dxf", source, work, runs);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    size_t entities = 1'000'000;
    std::string file, probeSource, probeFolder, probeTarget;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes values is accepted only when enough arguments follow it; otherwise
        // it falls through to the usage message and exit status 2.
        if (arg == "--runs" && i + 1 < argc)
            runs = std::stoi(argv[++i]);
        else if (arg == "--entities" && i + 1 < argc)
            entities = std::stoul(argv[++i]);
        else if (arg == "--file" && i + 1 < argc)
            file = argv[++i];
        else if (arg == "--memory-probe" && i + 3 < argc) {
            probeSource = argv[++i];
            probeFolder = argv[++i];
            probeTarget = argv[++i];
        } else {
            std::fprintf(stderr, "usage: convert_dxf [--entities N | --file F] [--runs N]\n");
            return 2;
        }
    }
    // The probe child exits here, before StartLauncher, so it never starts a launcher of its own.
    if (!probeSource.empty()) { // child: one conversion, measured from outside
        ConvertOrDie(probeSource, probeFolder, probeTarget);
        std::printf("peak-memory: %llu\n",
                    static_cast<unsigned long long>(bench::PeakMemoryOfThisProcess()));
        return 0;
    }
    // Started in the parent only, before any drawing is generated, as WholeProcess.h requires.
    bench::StartLauncher();

    // The process id in the name keeps simultaneous runs from sharing a folder.
    const fs::path work =
        fs::temp_directory_path() / ("torvane-dxf-bench-" + std::to_string(::getpid()));
    fs::create_directories(work / "src");
    std::printf("medians of %d runs\n", runs);
    if (!file.empty()) {
        // The given drawing is copied under work/src, so the folder removed at the end never holds
        // the caller's file.
        const fs::path source = work / "src" / fs::path(file).filename();
        fs::copy_file(file, source);
        Report("drawing", source, work, runs);
        fs::remove_all(work);
        return 0;
    }
    // The largest shared sample is reported only when one is found; the generated drawing is
    // always reported.
    if (const fs::path real = bench::LargestSample(TORVANE_SAMPLES_DIR); !real.empty())
        Report("largest sample", real, work, runs);
    const fs::path large = work / "src" / "large.jww";
    bench::WriteLargeDrawing(large, entities);
    Report(std::to_string(entities) + " entities", large, work, runs);
    fs::remove_all(work);
    return 0;
}
