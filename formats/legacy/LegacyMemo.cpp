#include "formats/legacy/LegacyMemo.h"

#include <fstream>
#include <vector>

namespace torvane {
namespace {

constexpr std::size_t kFirstMemoOffset = 40;
constexpr std::size_t kSecondMemoOffset = 72;

} // namespace

bool ReadLegacyHeaderMemo(const std::filesystem::path& path, std::size_t headerSize,
                          LegacyMemo& memo) {
    memo = LegacyMemo{};
    std::ifstream file(path, std::ios::binary);
    std::vector<char> header(headerSize);
    if (!file.read(header.data(), static_cast<std::streamsize>(header.size())))
        return false;
    memo.first.assign(header.data() + kFirstMemoOffset, kLegacyMemoFieldSize);
    memo.second.assign(header.data() + kSecondMemoOffset, kLegacyMemoFieldSize);
    return true;
}

} // namespace torvane
