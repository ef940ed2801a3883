// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfOutput.h"

#include "text/Encoding.h"

#include <cmath>
#include <cstdio>

namespace torvane::dxf {
namespace {

constexpr int kDecimals = 10;
// Beyond this a fixed form would be long and no more exact.
constexpr double kLargestFixed = 1e15;
constexpr std::string_view kLineEnd = "\r\n";

} // namespace

void DxfOutput::groupCode(int code) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%3d", code);
    out_.bytes(std::string_view(digits, static_cast<size_t>(length)));
    out_.bytes(kLineEnd);
}

void DxfOutput::line(std::string_view value) {
    out_.bytes(value);
    out_.bytes(kLineEnd);
}

void DxfOutput::text(int code, std::string_view value) {
    groupCode(code);
    if (value.find(text::kKeptUnitMark) == std::string_view::npos)
        return line(value);
    // The characters that CP932 lacks, kept by the reader, as "\U+XXXX".
    std::string named;
    named.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        const size_t kept = text::KeptCharacterLength(value.substr(i));
        if (kept == 0) {
            named += value[i++];
            continue;
        }
        for (size_t end = i + kept; i < end; i += text::kKeptUnitLength)
            named.append("\\U+").append(value.substr(i + 1, text::kKeptUnitLength - 1));
    }
    line(named);
}

void DxfOutput::integer(int code, int64_t value) {
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    groupCode(code);
    line(std::string_view(digits, static_cast<size_t>(length)));
}

void DxfOutput::real(int code, double value) {
    if (!std::isfinite(value))
        value = 0;
    char digits[64];
    // printf rounds exactly in both C libraries the programs are built with,
    // and "%f" does not depend on the locale in the "C" locale they run in.
    int length = 0;
    if (std::abs(value) < kLargestFixed) {
        length = std::snprintf(digits, sizeof digits, "%.*f", kDecimals, value);
        while (length > 1 && digits[length - 1] == '0')
            --length;
        if (digits[length - 1] == '.')
            --length;
        if (length == 2 && digits[0] == '-' && digits[1] == '0')
            digits[0] = '0', length = 1;
    } else {
        length = std::snprintf(digits, sizeof digits, "%.17E", value);
    }
    groupCode(code);
    line(std::string_view(digits, static_cast<size_t>(length)));
}

void DxfOutput::handle(int code, Handle value) {
    char digits[32];
    const int length =
        std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value));
    groupCode(code);
    line(std::string_view(digits, static_cast<size_t>(length)));
}

void DxfOutput::point(int code, double x, double y, double z) {
    real(code, x);
    real(code + 10, y);
    real(code + 20, z);
}

} // namespace torvane::dxf
