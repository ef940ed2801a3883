// SPDX-License-Identifier: MIT
// Memory benchmark: for drawings made of one kind of record at its smallest,
// the peak memory of reading them against twice the file size plus 32 MiB.
//
//   memory_jww [--megabytes N]     about N MB per drawing (default 64)
#include "common/Measure.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

using namespace torvane;
using namespace torvane::testing;
namespace fs = std::filesystem;

namespace {

// Only the common part is set, by MakeCommon(1); every other field keeps its default, which keeps
// the record at its smallest.
Text EmptyText() {
    Text e;
    e.common = MakeCommon(1);
    return e;
}

// Built from MakeLine(2) and EmptyText rather than MakeDimension, so it stays apart from the "with
// SXF part" case.
Dimension PlainDimension() {
    Dimension e;
    e.common = MakeCommon(1);
    e.line = MakeLine(2);
    e.text = EmptyText();
    return e;
}

// A label for the output, the version given to JwwBuilder, and a function that adds one record of
// the case's kind.
struct Case {
    const char* what;
    int32_t version;
    std::function<void(JwwBuilder&)> addOne;
};

// Each case repeats its one record until the drawing reaches about the requested size; the
// versions are those that the labels name.
const Case kCases[] = {
    {"lines, 3.00", 300, [](JwwBuilder& b) { b.add(MakeLine(1)); }},
    {"points, 3.00", 300, [](JwwBuilder& b) { b.add(MakePoint(1, 1)); }},
    {"arcs, 6.00", 600, [](JwwBuilder& b) { b.add(MakeArc(1)); }},
    {"texts with empty strings, 3.00", 300, [](JwwBuilder& b) { b.add(EmptyText()); }},
    {"dimensions without SXF part, 3.00", 300, [](JwwBuilder& b) { b.add(PlainDimension()); }},
    {"dimensions with SXF part, 4.20", 420, [](JwwBuilder& b) { b.add(MakeDimension(1)); }},
    {"solids, 3.00", 300, [](JwwBuilder& b) { b.add(MakeSolid(1, 3)); }},
    {"block inserts, 3.00", 300, [](JwwBuilder& b) { b.add(MakeBlockInsert(1, 0)); }},
    {"empty block definitions, 6.00", 600,
     [](JwwBuilder& b) { b.addBlockDefinition(BlockDefinition{}); }},
    {"block definitions of one line, 6.00", 600,
     [](JwwBuilder& b) {
         BlockDefinition def;
         def.entities.add(MakeLine(1));
         b.addBlockDefinition(std::move(def));
     }},
    {"empty image entries, 7.00", 700, [](JwwBuilder& b) { b.addImage("", {}); }},
    {"image entries of 16-byte names, 7.00", 700,
     [](JwwBuilder& b) {
         // The name is 16 bytes long, which matches the case's label.
         b.addImage(EmbeddedImage{"name_of_16_bytes", {}, 0});
     }},
};

// As a conversion reads: with the list of embedded images.
JwwReadOptions ListingImages() {
    // Reads with listImages set, in both the probe child and the completeness check, so the two
    // reads match.
    JwwReadOptions options;
    options.listImages = true;
    return options;
}

// Builds a drawing of `addOne` records of about `bytes` bytes.
std::vector<uint8_t> Build(const Case& c, size_t bytes) {
    // The size of one record is measured as the growth of the built file after one add to an empty
    // builder; e.g. 1,000 bytes empty and 1,040 with one record give 40.
    JwwBuilder probe(c.version);
    size_t empty = probe.build().size();
    c.addOne(probe);
    // The floor of 1 keeps the division below from being by zero when a record adds no bytes.
    size_t each = std::max<size_t>(probe.build().size() - empty, 1);
    JwwBuilder builder(c.version);
    // The count is truncated: 64,000,000 bytes at 40 each gives 1,600,000 records.
    for (size_t i = 0; i < bytes / each; ++i)
        c.addOne(builder);
    return builder.build();
}

} // namespace

int main(int argc, char** argv) {
    size_t megabytes = 64;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--megabytes" && i + 1 < argc) {
            megabytes = std::stoul(argv[++i]);
        } else if (arg == "--memory-probe" && i + 1 < argc) { // child: one read
            JwwDocument doc;
            // The read's result is ignored; only the peak is reported.
            ReadJwwFile(doc, argv[++i], ListingImages());
            std::printf("peak-memory: %llu\n",
                        static_cast<unsigned long long>(bench::PeakMemoryOfThisProcess()));
            return 0;
        } else {
            std::fprintf(stderr, "usage: memory_jww [--megabytes N]\n");
            return 2;
        }
    }
    fs::path path =
        fs::temp_directory_path() / ("torvane-memory-" + std::to_string(::getpid()) + ".jww");
    std::printf("%-40s %9s %9s %9s %6s  %s\n", "drawing", "file MiB", "peak MiB", "limit MiB",
                "ratio", "read");
    for (const Case& c : kCases) {
        // Megabytes are decimal, so the default of 64 asks for 64,000,000 bytes.
        std::vector<uint8_t> bytes = Build(c, megabytes * 1'000'000);
        WriteFile(path, bytes);
        // Measured in a child, so the bytes vector and builder memory held here are not counted.
        uint64_t peak = bench::PeakMemoryOfChild({"--memory-probe", path.string()});
        JwwDocument doc;
        // A second read in this process, used only to learn whether it completes and, if not, why
        // it stopped.
        const bool complete = ReadJwwFile(doc, path, ListingImages());
        const double mib = 1048576.0;
        // For 64,000,000 bytes: 128,000,000 + 33,554,432 = 161,554,432 bytes, about 154.1 MiB; a
        // peak above it is marked OVER.
        const uint64_t limit = 2 * bytes.size() + (32u << 20);
        std::printf("%-40s %9.1f %9.1f %9.1f %6.2f  %s%s\n", c.what, bytes.size() / mib, peak / mib,
                    limit / mib, static_cast<double>(peak) / limit,
                    complete ? "complete"
                             : ("stopped: " +
                                messages::Text(doc.report.reason, messages::Language::English))
                                   .c_str(),
                    peak > limit ? "  OVER" : "");
    }
    // One temporary path is overwritten by each case and removed once at the end.
    fs::remove(path);
    return 0;
}
