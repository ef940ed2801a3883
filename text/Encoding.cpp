#include "text/Encoding.h"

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

size_t utf16SequenceLength(std::string_view rest) {
    if (rest.size() >= 4) {
        auto unit = [&](size_t i) {
            return static_cast<uint16_t>(static_cast<uint8_t>(rest[i]) |
                                         static_cast<uint8_t>(rest[i + 1]) << 8);
        };
        uint16_t hi = unit(0), lo = unit(2);
        if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF)
            return 4;
    }
    return 2;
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

Utf16ToCp932::Utf16ToCp932() : cd_(nullptr) {
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert UTF-16LE to CP932");
    cd_ = cd;
}

Utf16ToCp932::~Utf16ToCp932() {
    iconv_close(static_cast<iconv_t>(cd_));
}

std::string Utf16ToCp932::convert(std::span<const uint8_t> utf16le, uint64_t& replaced) {
    // Most strings are plain ASCII: no need for iconv then.
    std::string out;
    out.reserve(utf16le.size() / 2);
    size_t i = 0;
    for (; i + 1 < utf16le.size(); i += 2) {
        if (utf16le[i + 1] != 0 || utf16le[i] >= 0x80)
            break;
        out.push_back(static_cast<char>(utf16le[i]));
    }
    if (i >= utf16le.size())
        return out;
    std::string_view rest(reinterpret_cast<const char*>(utf16le.data()) + i, utf16le.size() - i);
    // The conversion works in a generous buffer; the string kept in the
    // document gets no more room than its bytes.
    std::string converted = *convertAll(static_cast<iconv_t>(cd_), rest, OnInvalid::Replace, "?",
                                        utf16SequenceLength, &replaced);
    std::string result;
    result.reserve(out.size() + converted.size());
    result.append(out).append(converted);
    return result;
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
