// SPDX-License-Identifier: MIT
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jws/JwsLayout.h"

#include <cstring>

namespace torvane {

bool IsJwsFile(const std::filesystem::path& path) {
    return HasJwsSignature(ReadFileStart(path, jws::kSignature.size()));
}

bool HasJwsSignature(std::string_view start) {
    return start.starts_with(jws::kSignature);
}

// Only the first 220 bytes are looked at: a figure without entities probes
// true. Each field is stored as soon as it was read whole.
bool ProbeJws(JwsDocument& doc, const std::filesystem::path& path) {
    constexpr size_t kVersionSize = 4;
    const size_t probed = jws::kVersionOffset + kVersionSize + sizeof(doc.header.leading);
    const std::string head = ReadFileStart(path, probed);
    if (!head.starts_with(jws::kSignature) || head.size() < jws::kVersionOffset + kVersionSize)
        return false;
    const auto* version = reinterpret_cast<const uint8_t*>(head.data() + jws::kVersionOffset);
    doc.header.version = FormatVersion{static_cast<int32_t>(
        version[0] | version[1] << 8 | version[2] << 16 | static_cast<uint32_t>(version[3]) << 24)};
    size_t at = jws::kVersionOffset + kVersionSize;
    for (OpaqueValue& value : doc.header.leading) {
        if (head.size() < at + value.size())
            return false;
        std::memcpy(value.data(), head.data() + at, value.size());
        at += value.size();
    }
    return true;
}

} // namespace torvane
