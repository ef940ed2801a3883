// SPDX-License-Identifier: MIT
// Writes seed corpora for the fuzz targets into FOLDER/<target>/.
//   make_fuzz_seeds FOLDER
#include "support/DrawingBuilder.h"
#include "support/GzipFixture.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>

using namespace torvane;
using namespace torvane::testing;
namespace fs = std::filesystem;

namespace {

// Builds a 70-byte, 2×2, 24-bit uncompressed bitmap: a 14-byte file header, a 40-byte info header,
// then two rows of 6 pixel bytes, each padded to 8.
std::vector<uint8_t> Bmp() {
    std::vector<uint8_t> out = {'B', 'M'};
    // Appends the low `n` bytes of `v`, least significant first, as bitmap headers store them.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // These are the file size 70 (54 + 16), the reserved field, pixel offset 54, header size 40,
    // width 2, height 2 and 1 plane.
    put(54 + 16, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(2, 4), put(1, 2);
    // These are 24 bits per pixel, no compression, 16 pixel bytes, the horizontal and vertical
    // resolution, and zero colours used and important.
    put(24, 2), put(0, 4), put(16, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int i = 0; i < 16; ++i)
        out.push_back(static_cast<uint8_t>(i * 16));
    return out;
}

// The folder is created first, so a target's folder exists before its first seed is written.
void Save(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(folder);
    WriteFile(folder / name, bytes);
}

std::vector<uint8_t> Drawing(int32_t version, StringMode mode) {
    JwwBuilder builder(version, mode);
    builder.addEntities(MakeEveryKind(version));
    builder.add(MakePoint(3, 100));
    BlockDefinition def;
    def.number = 1;
    def.name = "b";
    def.timeStamp = -1;
    def.entities.add(MakeLine(4));
    def.entities.add(MakeDimension(5));
    builder.addBlockDefinition(def);
    // The text entity names a_png.bmp, which is the compressed entry's name without ".gz", so the
    // seed links text to an embedded image.
    if (version >= 700) {
        builder.add(MakeText(6, "f", "^@BM%temp%a_png.bmp,1,1"));
        builder.addImage("a_png.bmp.gz", Gzip(Bmp(), {"a_png.bmp", 1'300'000'000}));
        builder.addImage("b.bmp", Bmp());
    }
    return builder.build();
}

std::vector<uint8_t> Figure(int32_t version, StringMode mode) {
    JwsBuilder builder(version, mode);
    builder.addEntities(MakeEveryKind(version));
    BlockDefinition def;
    def.number = 1;
    def.name = "b";
    def.entities.add(MakeText(2, "f", "^@BM%temp%x.bmp,1,1"));
    builder.addBlockDefinition(def);
    return builder.build();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Each version yields an ANSI seed and a Unicode seed, named like "700u". The same drawing
    // bytes seed both the jww and probe targets.
    for (int32_t version : {220, 223, 225, 230, 231, 300, 351, 420, 600, 700}) {
        for (StringMode mode : {StringMode::Ansi, StringMode::Unicode}) {
            std::string name = std::to_string(version) + (mode == StringMode::Unicode ? "u" : "a");
            std::vector<uint8_t> drawing = Drawing(version, mode);
            Save(root / "fuzz_jww", name + ".jww", drawing);
            Save(root / "fuzz_probes", name + ".jww", drawing);
            // Figure seeds are written only from version 351 on.
            if (version >= 351) {
                std::vector<uint8_t> figure = Figure(version, mode);
                Save(root / "fuzz_jws", name + ".jws", figure);
                Save(root / "fuzz_probes", name + ".jws", figure);
            }
        }
    }
    // One gzip seed carries a stored file name in its header and the other has none.
    Save(root / "fuzz_gzip", "named.gz", Gzip(Bmp(), {"scan.bmp", 1'300'000'000}));
    Save(root / "fuzz_gzip", "plain.gz", Gzip(Bmp()));
    Save(root / "fuzz_image_load", "small.bmp", Bmp());
    // Each seed is named by its length. The five lengths (28, 27, 18, 20, 14) differ, so no seed
    // overwrites another.
    for (const char* text :
         {"^@BM%temp%map_png.bmp,100,50", "^@BM%temp%scan_tiff.bmp,1,1", "^@BM%temp%\x83\x2C.bmp,1",
          "^@BMc:\\img.bmp,10,10", "^@BM%temp%,5,5"}) {
        std::string s(text);
        Save(root / "fuzz_image_text", std::to_string(s.size()) + ".txt",
             std::vector<uint8_t>(s.begin(), s.end()));
    }
    return 0;
}
