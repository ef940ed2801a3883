#include "formats/legacy/JwcProbe.h"

#include <array>
#include <fstream>
#include <string_view>

namespace torvane {

bool IsJwcFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, kJwcSignature.size()> head{};
    if (!file.read(head.data(), static_cast<std::streamsize>(head.size())))
        return false;
    return std::string_view(head.data(), head.size()) == kJwcSignature;
}

bool ProbeJwc(LegacyMemo& memo, const std::filesystem::path& path) {
    return ReadLegacyHeaderMemo(path, kJwcHeaderSize, memo);
}

} // namespace torvane
