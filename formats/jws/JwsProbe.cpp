#include "formats/jws/Jws.h"
#include "formats/jws/JwsLayout.h"

#include <fstream>

namespace torvane {
namespace {

// Reads exactly `size` bytes; false when the file ends before.
bool ReadExactly(std::ifstream& file, void* out, size_t size) {
    return static_cast<bool>(
        file.read(static_cast<char*>(out), static_cast<std::streamsize>(size)));
}

bool BeginsWithSignature(std::ifstream& file) {
    char head[kJwsSignatureSize];
    return ReadExactly(file, head, sizeof head) &&
           std::string_view(head, sizeof head) == jws::kSignature;
}

} // namespace

bool IsJwsFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return BeginsWithSignature(file);
}

// Only the first 220 bytes are looked at: a figure without entities probes
// true. Each field is stored as soon as it was read whole.
bool ProbeJws(JwsDocument& doc, const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!BeginsWithSignature(file))
        return false;
    if (!file.seekg(static_cast<std::streamoff>(jws::kVersionOffset)))
        return false;
    uint8_t version[4];
    if (!ReadExactly(file, version, sizeof version))
        return false;
    doc.header.version = static_cast<int32_t>(version[0] | version[1] << 8 | version[2] << 16 |
                                              static_cast<uint32_t>(version[3]) << 24);
    for (OpaqueValue& value : doc.header.leading) {
        OpaqueValue read;
        if (!ReadExactly(file, read.data(), read.size()))
            return false;
        value = read;
    }
    return true;
}

} // namespace torvane
