// SPDX-License-Identifier: MIT
// Decompression of an embedded image stored as "x.bmp.gz" with any bytes.
#include "FuzzInput.h"
#include "images/EmbeddedImages.h"

#include <fstream>

using namespace torvane;

// The fuzz input becomes the compressed embedded image, and decompression and finishing run on it
// as they would on an image from a drawing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path folder = fuzz::ScratchFolder("gzip");
    std::ofstream(folder / "x.bmp.gz", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    EmbeddedImageList list;
    list.destinationFolder = folder.string() + "/";
    // The entry's size is the input length, so it matches the bytes written to the folder.
    list.entries.push_back({"x.bmp.gz", static_cast<int32_t>(size)});
    ImageReport report;
    // Only these two errors are expected from bad input; any other exception escapes and is
    // reported by the fuzzer.
    try {
        DecompressEmbeddedImages(list, report);
        FinishEmbeddedImages(list, FinishOptions{}, report);
    } catch (const DataError&) {
    } catch (const FileCreationError&) {
    }
    return 0;
}
