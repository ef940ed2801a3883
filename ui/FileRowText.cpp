// SPDX-License-Identifier: MIT
#include "ui/FileRowText.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace torvane::ui {

std::string PaddedNumber(uint64_t value, int width) {
    std::string digits = std::to_string(value);
    // No padding when the number already fills the width or the width is zero or negative. For
    // example, 42 with width 5 gives "   42".
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

uint64_t ParsePaddedNumber(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    // An empty or all-blank text counts as 0.
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters such as "12a", and values too large for 64 bits (from_chars reports
    // result_out_of_range), both give 0.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

std::string ModifiedText(std::filesystem::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(system));
    std::tm local{};
    // If the time cannot be converted to local time, the cell is left empty.
    if (!localtime_r(&seconds, &local))
        return {};
    // Rounds down to an even second: 37 becomes 36 and 36 stays.
    local.tm_sec -= local.tm_sec % 2;
    char text[32];
    // The 19-character form fits in the buffer; if strftime ran out of room it would return 0 and
    // the text would be empty.
    std::size_t length = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return std::string(text, length);
}

std::string AttributeText(bool readOnly) {
    return readOnly ? "R " : "";
}

} // namespace torvane::ui
