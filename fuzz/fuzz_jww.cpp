// SPDX-License-Identifier: MIT
// ReadJwwFile on any bytes, then WriteJwwFile of what was read to every target.
#include "FuzzInput.h"
#include "formats/jww/Jww.h"

using namespace torvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile input(data, size);
    std::filesystem::path out = fuzz::ScratchFolder("jww");
    JwwDocument doc;
    doc.images.destinationFolder = out.string() + "/";
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    ReadJwwFile(doc, input.path(), options);
    for (int32_t target : {600, 420, 351, 300})
        WriteJwwFile(doc, out / "out.jww", target);
    return 0;
}
