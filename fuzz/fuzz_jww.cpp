// SPDX-License-Identifier: MIT
// ReadJwwFile on any bytes, then WriteJwwFile of what was read to every
// target; and the streaming conversion of the same bytes, which must report
// the same read and, for a complete one, write the same bytes.
#include "FuzzInput.h"
#include "formats/jww/Jww.h"

#include <fstream>
#include <iterator>

using namespace torvane;

namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SameReport(const ReadReport& a, const ReadReport& b) {
    return a.complete == b.complete && a.progress == b.progress && a.stopOffset == b.stopOffset &&
           a.reason == b.reason && a.bytesRead == b.bytesRead &&
           a.unicodeStrings == b.unicodeStrings && a.replacedCharacters == b.replacedCharacters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile input(data, size);
    std::filesystem::path out = fuzz::ScratchFolder("jww");
    JwwDocument doc;
    doc.images.destinationFolder = out.string() + "/";
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    ReadJwwFile(doc, input.path(), options);

    JwwDocument scanned;
    scanned.images.destinationFolder = doc.images.destinationFolder;
    JwwBodyTally body;
    ScanJwwFile(scanned, body, input.path(), options);
    // The headers are compared through the bytes written (values may be NaN).
    if (!SameReport(doc.report, scanned.report))
        __builtin_trap();

    for (FormatVersion target : kTargetVersions) {
        const bool written = WriteJwwFile(doc, out / "out.jww", target).ok();
        if (!doc.report.complete)
            continue;
        Result<OutputFile> file = OutputFile::Create(out / "streamed.jww");
        if (!file)
            __builtin_trap();
        const bool streamed =
            StreamJwwFile(scanned, body, input.path(), *file, target, nullptr).ok();
        if (streamed != written || (streamed && !file->commit()))
            __builtin_trap();
        if (written && Contents(out / "out.jww") != Contents(out / "streamed.jww"))
            __builtin_trap();
    }
    return 0;
}
