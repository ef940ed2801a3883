#include "text/Encoding.h"

#include "text/Cp932Table.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace torvane::text {
namespace {

// One iconv descriptor for the length of a call or an object.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

enum class OnInvalid { Fail, Replace };

// Runs a whole conversion. On an input sequence with no form in the target,
// either gives up or emits `replacement` and skips `skipUnit` input bytes (or
// the length of a sequence that `sequenceLength` names).
template <class SequenceLength>
std::optional<std::string> convertAll(iconv_t cd, std::string_view in, OnInvalid onInvalid,
                                      std::string_view replacement, SequenceLength sequenceLength,
                                      uint64_t* replaced) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (an incomplete sequence at the end of the input).
        if (onInvalid == OnInvalid::Fail)
            return std::nullopt;
        size_t skip = std::min(inLeft, sequenceLength(std::string_view(inPtr, inLeft)));
        inPtr += skip;
        inLeft -= skip;
        out.resize(std::max(out.size(), used + replacement.size()));
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        if (replaced)
            ++*replaced;
    }
    out.resize(used);
    return out;
}

// Length of the invalid or unmapped sequence to replace: a lead byte takes the
// next byte with it only when that is a CP932 trail byte, so that an ASCII byte
// after a stray lead byte (a space, a digit, a control) survives.
size_t cp932SequenceLength(std::string_view rest) {
    auto b = static_cast<uint8_t>(rest[0]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (!lead || rest.size() < 2)
        return 1;
    auto t = static_cast<uint8_t>(rest[1]);
    bool trail = (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
    return trail ? 2 : 1;
}

} // namespace

std::string Utf16ToCp932(std::span<const uint8_t> utf16le, uint64_t& replaced) {
    auto unit = [&](size_t i) { return static_cast<uint16_t>(utf16le[i] | utf16le[i + 1] << 8); };
    std::string out(utf16le.size(), '\0'); // two bytes at most for each unit
    char* put = out.data();
    auto replace = [&] {
        *put++ = '?';
        ++replaced;
    };
    size_t i = 0;
    for (; i + 1 < utf16le.size(); i += 2) {
        uint16_t u = unit(i);
        if (u < 0x80) {
            *put++ = static_cast<char>(u);
        } else if (uint16_t cp932 = kCp932FromBmp[u]; cp932 > 0xFF) {
            *put++ = static_cast<char>(cp932 >> 8);
            *put++ = static_cast<char>(cp932 & 0xFF);
        } else if (cp932 != 0) {
            *put++ = static_cast<char>(cp932);
        } else {
            // No CP932 form. A surrogate pair is one character (beyond the
            // BMP, where CP932 has none): one replacement for both units.
            bool pair = u >= 0xD800 && u <= 0xDBFF && i + 3 < utf16le.size() &&
                        unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF;
            if (pair)
                i += 2;
            replace();
        }
    }
    if (i < utf16le.size())
        replace();
    out.resize(static_cast<size_t>(put - out.data()));
    // The document keeps the string: no more room than its bytes.
    if (out.capacity() > out.size() + 16)
        out.shrink_to_fit();
    return out;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    Iconv cd("UTF-8", "CP932");
    return *convertAll(cd.get(), cp932, OnInvalid::Replace, "\xEF\xBF\xBD", cp932SequenceLength,
                       nullptr);
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    Iconv cd("UTF-8", "CP932");
    return convertAll(cd.get(), cp932, OnInvalid::Fail, "", cp932SequenceLength, nullptr);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    Iconv cd("CP932", "UTF-8");
    return convertAll(
        cd.get(), utf8, OnInvalid::Fail, "", [](std::string_view) { return size_t{1}; }, nullptr);
}

} // namespace torvane::text
