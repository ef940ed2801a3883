// SPDX-License-Identifier: MIT
// ReadJwsFile on any bytes, then WriteJwsFile of what was read to every target.
#include "FuzzInput.h"
#include "formats/jws/Jws.h"

using namespace torvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile input(data, size);
    std::filesystem::path out = fuzz::ScratchFolder("jws");
    JwsDocument doc;
    ReadJwsFile(doc, input.path());
    for (FormatVersion target : kTargetVersions)
        (void)WriteJwsFile(doc, out / "out.jws", target);
    return 0;
}
