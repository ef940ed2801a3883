// SPDX-License-Identifier: MIT
#include "text/ShiftJis.h"

#include <algorithm>
#include <stdexcept>

namespace torvane::text {
namespace {

// |n| without overflow for INT32_MIN.
uint64_t Magnitude(int32_t n) {
    return n < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
}

// Counts beyond a field's capacity are programming errors in the writers; refuse
// them before anything is written rather than clobber the neighbouring memory.
void RequireCapacity(std::span<uint8_t> buffer, uint64_t count, const char* operation) {
    if (count > buffer.size())
        throw std::out_of_range(std::string(operation) + ": count " + std::to_string(count) +
                                " exceeds the buffer size " + std::to_string(buffer.size()));
}

bool IsControl(uint8_t b) {
    return b < 0x20;
}

// Walks `text` unit by unit: a lead byte and the byte after it (or a lead byte
// alone at the end) form one character unit, which is never split; any other
// byte is a unit of its own. Calls keepCharacter(unit) or keepByte(b) to decide
// whether the unit goes into the result.
template <class KeepCharacter, class KeepByte>
std::string KeepUnits(std::string_view text, KeepCharacter keepCharacter, KeepByte keepByte) {
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        auto b = static_cast<uint8_t>(text[pos]);
        if (IsLeadByte(b)) {
            std::string_view unit = text.substr(pos, 2);
            if (keepCharacter(unit))
                result.append(unit);
            pos += unit.size();
        } else {
            if (keepByte(b))
                result.push_back(static_cast<char>(b));
            ++pos;
        }
    }
    return result;
}

bool IsFullWidthSpace(std::string_view unit) {
    return unit == "\x81\x40";
}

} // namespace

void CopyToBuffer(std::span<uint8_t> buffer, std::string_view text, int32_t n) {
    uint64_t count = std::min<uint64_t>(Magnitude(n), text.size());
    RequireCapacity(buffer, count, "CopyToBuffer");
    std::copy_n(text.begin(), count, buffer.begin());
}

void FillBuffer(std::span<uint8_t> buffer, uint8_t value, int32_t n) {
    if (n <= 0)
        return;
    RequireCapacity(buffer, static_cast<uint64_t>(n), "FillBuffer");
    std::fill_n(buffer.begin(), n, value);
}

std::string RightPart(std::string_view text, int32_t n) {
    uint64_t count = std::min<uint64_t>(Magnitude(n), text.size());
    return std::string(text.substr(text.size() - count));
}

std::string StripSpacesAndControls(std::string_view text) {
    return KeepUnits(
        text, [](std::string_view unit) { return !IsFullWidthSpace(unit); },
        [](uint8_t b) { return b != ' ' && !IsControl(b); });
}

std::string StripControls(std::string_view text) {
    return KeepUnits(
        text, [](std::string_view) { return true; }, [](uint8_t b) { return !IsControl(b); });
}

size_t FindControlOrMark(std::string_view text, size_t from) {
    size_t pos = from;
    while (pos < text.size()) {
        auto b = static_cast<uint8_t>(text[pos]);
        if (IsLeadByte(b))
            pos += 2; // a trail byte is never a control or a mark
        else if ((b == '^' && pos + 1 < text.size() && text[pos + 1] == 'm') || IsControl(b))
            return pos;
        else
            ++pos;
    }
    return std::string_view::npos;
}

std::string StripControlsAndMarks(std::string_view text) {
    if (text.empty())
        return {};
    std::string result;
    result.reserve(text.size());
    for (size_t pos = 0;;) {
        const size_t found = FindControlOrMark(text, pos);
        result.append(text.substr(pos, found - pos));
        if (found == std::string_view::npos)
            break;
        pos = found + (text[found] == '^' ? 2 : 1);
    }
    // Writers pass every name through here: one that had content must stay non-empty.
    if (result.empty())
        result = " ";
    return result;
}

} // namespace torvane::text