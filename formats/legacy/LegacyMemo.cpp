// SPDX-License-Identifier: MIT
#include "formats/legacy/LegacyMemo.h"

#include "files/RegularFile.h"

#include <string>

namespace torvane {
namespace {

constexpr std::size_t kFirstMemoOffset = 40;
constexpr std::size_t kSecondMemoOffset = 72;

} // namespace

bool ReadLegacyHeaderMemo(const std::filesystem::path& path, std::size_t headerSize,
                          LegacyMemo& memo) {
    // The memo is emptied first, so it stays empty on every false return.
    memo = LegacyMemo{};
    const std::string header = ReadFileStart(path, headerSize);
    if (header.size() < headerSize)
        return false;
    // The fields span bytes 40 to 71 and 72 to 103, inside both the 400- and 800-byte headers.
    // They are copied raw, with nothing trimmed.
    memo.first.assign(header.data() + kFirstMemoOffset, kLegacyMemoFieldSize);
    memo.second.assign(header.data() + kSecondMemoOffset, kLegacyMemoFieldSize);
    return true;
}

} // namespace torvane
