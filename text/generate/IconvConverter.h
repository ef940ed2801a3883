// SPDX-License-Identifier: MIT
// One glibc iconv descriptor, converting short texts whole: the source of
// the CP932 tables and the reference that the tests compare them with.
#pragma once

#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::text {

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (valid())
            iconv_close(cd_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole of `in` (a few characters) converted; nothing when any of it
    // has no form or the input ends inside a character.
    std::optional<std::string> convert(std::string_view in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char out[32];
        char* inPtr = const_cast<char*>(in.data());
        char* outPtr = out;
        size_t inLeft = in.size(), outLeft = sizeof out;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            inLeft != 0)
            return std::nullopt;
        return std::string(out, outPtr);
    }

private:
    iconv_t cd_;
};

} // namespace torvane::text
