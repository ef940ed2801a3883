// SPDX-License-Identifier: MIT
#include "text/Encoding.h"
#include "text/generate/IconvConverter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace torvane::text {
namespace {

// Writes each UTF-16 code unit as two bytes, low byte first, with no byte-order mark, so the
// converters see the bytes a UTF-16LE stream would hold. A surrogate pair in the string stays as
// its two units. For example, the unit 0x00E9 gives the bytes 0xE9, 0x00.
std::vector<uint8_t> Utf16Le(std::u16string_view units) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Copies the listed values into a std::string byte for byte, so bytes of 0x80 and above can be
// written as numbers instead of escape sequences.
std::string Bytes(std::initializer_list<uint8_t> values) {
    return std::string(values.begin(), values.end());
}

// 図面 in CP932 and UTF-8.
const std::string kZumenCp932 = Bytes({0x90, 0x7D, 0x96, 0xCA});
const std::string kZumenUtf8 = "\xE5\x9B\xB3\xE9\x9D\xA2";
// Half-width katakana ｱ (U+FF71): one byte in CP932, three in UTF-8.
const std::string kHalfWidthACp932 = Bytes({0xB1});
const std::string kHalfWidthAUtf8 = "\xEF\xBD\xB1";
// U+FFFD in UTF-8; the lossy decoder puts one of these in place of each sequence it refuses.
const std::string kReplacementUtf8 = "\xEF\xBF\xBD";

TEST(Utf16ToCp932, ConvertsMappableText) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"Layer 1\\~", "Layer 1\\~"},
        {"kanji", u"図面", kZumenCp932},
        {"half-width katakana", u"ｱ", kHalfWidthACp932},
        {"ASCII then kanji then ASCII", u"A図面B", "A" + kZumenCp932 + "B"},
        {"kanji first", u"図A", Bytes({0x90, 0x7D, 'A'})},
        {"full-width space", u"\u3000", Bytes({0x81, 0x40})},
        {"NEC special character", u"①", Bytes({0x87, 0x40})},
    };
    for (const Case& c : cases) {
        // Starts at zero for every case because the converter adds to the counter it is given
        // rather than resetting it; CountAddsUpOverCalls depends on that.
        uint64_t replaced = 0;
        EXPECT_EQ(Utf16ToCp932(Utf16Le(c.utf16), replaced), c.expected) << c.what;
        EXPECT_EQ(replaced, 0u) << c.what;
    }
}

TEST(Utf16ToCp932, ReplacesEachUnmappableCharacterOnce) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string expected;
        uint64_t replaced;
    };
    // A surrogate pair counts as one character and gives one '?', while each unpaired surrogate
    // gives its own. In "two high surrogates", the first 0xD83D is followed by another high
    // surrogate instead of a low one, so it is replaced; the second is followed by 'A' and is
    // replaced too, which makes 2.
    const Case cases[] = {
        {"emoji as a surrogate pair", u"\U0001F600", "?", 1},
        {"emoji between ASCII", u"a\U0001F600b", "a?b", 1},
        {"kanji outside JIS X 0208 and its extensions", u"\u4E02", "?", 1},
        {"accented Latin letter", u"caf\u00E9", "caf?", 1},
        {"several in a row", u"\U0001F600\u4E02\U0001F601", "???", 3},
        {"mixed with kanji", u"図\U0001F600面", Bytes({0x90, 0x7D, '?', 0x96, 0xCA}), 1},
        {"lone high surrogate before ASCII",
         u"\xD83D"
         u"A",
         "?A", 1},
        {"lone low surrogate",
         u"A\xDE00"
         u"B",
         "A?B", 1},
        {"high surrogate at the end", u"A\xD83D", "A?", 1},
        {"two high surrogates",
         u"\xD83D\xD83D"
         u"A",
         "??A", 2},
    };
    for (const Case& c : cases) {
        uint64_t replaced = 0;
        EXPECT_EQ(Utf16ToCp932(Utf16Le(c.utf16), replaced), c.expected) << c.what;
        EXPECT_EQ(replaced, c.replaced) << c.what;
        // Counting without converting finds the same number.
        EXPECT_EQ(CountUtf16WithoutCp932(Utf16Le(c.utf16)), c.replaced) << c.what;
    }
}

// For a DXF, what CP932 lacks is kept: each UTF-16 unit as 0xFF and four
// hexadecimal digits, a surrogate pair as two of them.
TEST(Utf16ToCp932Keeping, KeepsEachUnitThatCp932Lacks) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string expected;
        size_t firstKeptLength; // KeptCharacterLength where the first 0xFF stands
    };
    // The literals are split after \xFF because a hexadecimal escape takes every hex digit that
    // follows it, so "\xFF00E9" would be read as a single escape.
    const Case cases[] = {
        {"mappable text unchanged", u"図面 a", kZumenCp932 + " a", 0},
        {"accented Latin letter", u"caf\u00E9",
         "caf\xFF"
         "00E9",
         5},
        {"emoji as a surrogate pair", u"a\U0001F600b",
         "a\xFF"
         "D83D\xFF"
         "DE00b",
         10},
        {"lone high surrogate",
         u"\xD83D"
         u"A",
         "\xFF"
         "D83DA",
         5},
        {"kanji outside JIS X 0208", u"図\u4E02",
         Bytes({0x90, 0x7D}) + "\xFF"
                               "4E02",
         5},
    };
    for (const Case& c : cases) {
        uint64_t replaced = 0;
        // In the keeping form an unmappable unit is written as a mark instead of being replaced,
        // so the counter stays at zero for every case here.
        const std::string kept = Utf16ToCp932Keeping(Utf16Le(c.utf16), replaced);
        EXPECT_EQ(kept, c.expected) << c.what;
        EXPECT_EQ(replaced, 0u) << c.what;
        // The length is measured from the first mark onward; when the text has no mark, the test
        // treats the length as 0. For the emoji this is 10: two kept units of five bytes each,
        // 0xFF plus four digits.
        const size_t mark = kept.find(kKeptUnitMark);
        EXPECT_EQ(mark == std::string::npos ? 0 : KeptCharacterLength(kept.substr(mark)),
                  c.firstKeptLength)
            << c.what;
    }
    uint64_t replaced = 0;
    std::vector<uint8_t> odd = Utf16Le(u"\u00E9");
    // One byte left over is not a whole UTF-16 unit.
    odd.push_back('x');
    // The trailing half unit cannot be kept as four digits, so even the keeping form makes it '?'
    // and counts one replacement. The é before it is still kept.
    EXPECT_EQ(Utf16ToCp932Keeping(odd, replaced), "\xFF"
                                                  "00E9?");
    EXPECT_EQ(replaced, 1u);
}

TEST(Utf16ToCp932Keeping, OnlyWellFormedUnitsCountAsKept) {
    // A kept unit must start at the very start of the text and be exactly four upper-case
    // hexadecimal digits; anything else measures 0.
    EXPECT_EQ(KeptCharacterLength("\xFF"
                                  "00e9"),
              0u); // upper-case digits only
    EXPECT_EQ(KeptCharacterLength("\xFF"
                                  "00E"),
              0u);
    EXPECT_EQ(KeptCharacterLength("\xFF"), 0u);
    EXPECT_EQ(KeptCharacterLength("A\xFF"
                                  "00E9"),
              0u);
    // A kept high surrogate counts as a pair only when a kept low surrogate follows it. Here
    // 0x0041 is not a low surrogate, so only the first unit's five bytes count.
    EXPECT_EQ(KeptCharacterLength("\xFF"
                                  "D83D\xFF"
                                  "0041"),
              5u); // no low surrogate after
}

TEST(Utf16ToCp932, OddByteAtTheEndBecomesAReplacement) {
    std::vector<uint8_t> bytes = Utf16Le(u"図");
    // Two bytes for 図 and then one odd byte, which makes an incomplete unit at the end.
    bytes.push_back('A');
    uint64_t replaced = 0;
    EXPECT_EQ(Utf16ToCp932(bytes, replaced), Bytes({0x90, 0x7D, '?'}));
    EXPECT_EQ(replaced, 1u);
    EXPECT_EQ(CountUtf16WithoutCp932(bytes), 1u);
}

TEST(Utf16ToCp932, CountAddsUpOverCalls) {
    uint64_t replaced = 0;
    // One counter is shared by all three calls: 1 for the emoji, 1 for the cut-off pair and 0 for
    // 面, which makes 2.
    EXPECT_EQ(Utf16ToCp932(Utf16Le(u"\U0001F600"), replaced), "?");
    // A truncated surrogate pair must not leave state behind for the next string.
    EXPECT_EQ(Utf16ToCp932(Utf16Le(u"図\xD83D"), replaced), Bytes({0x90, 0x7D, '?'}));
    EXPECT_EQ(Utf16ToCp932(Utf16Le(u"面"), replaced), Bytes({0x96, 0xCA}));
    EXPECT_EQ(replaced, 2u);
}

// Encodes a code point below 0x10000 in one to three UTF-8 bytes. There is no four-byte branch,
// and the callers skip surrogates themselves. Shifts bind tighter than | and &, so the expressions
// need no extra parentheses. For example, 0xE9 gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
std::string Utf8Of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Stops a comparison over a whole code space after a few reported mismatches.
struct MismatchLimit {
    int count = 0;
    // The pre-increment makes this true on exactly the tenth mismatch. The callers stop at that
    // first true.
    bool reached() { return ++count == 10; }
};

// The conversions run on tables made at build time; they must give what
// glibc's own converter gives, for every character of the BMP and every
// CP932 byte and byte pair.
TEST(Utf16ToCp932, AgreesWithIconvOnEveryBmpCharacter) {
    // The target encoding comes first and the source second, as the inputs show: UTF-16LE bytes go
    // in and CP932 comes out.
    IconvConverter iconv("CP932", "UTF-16LE");
    ASSERT_TRUE(iconv.valid());
    MismatchLimit limit;
    // Starts at U+0001; the UTF-8 comparison below starts at U+0000. Lone surrogates are skipped
    // because they are not characters to map.
    for (uint32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::vector<uint8_t> in = Utf16Le(std::u16string(1, static_cast<char16_t>(cp)));
        std::optional<std::string> mapped =
            iconv.convert({reinterpret_cast<const char*>(in.data()), in.size()});
        uint64_t replaced = 0;
        // When iconv refuses a character, the expected result is "?" with one replacement;
        // otherwise it is iconv's bytes with no replacement.
        if (Utf16ToCp932(in, replaced) != mapped.value_or("?") || replaced != (mapped ? 0u : 1u)) {
            ADD_FAILURE() << "U+" << std::hex << cp;
            if (limit.reached())
                break;
        }
    }
}

TEST(Utf8ToCp932, AgreesWithIconvOnEveryBmpCharacter) {
    IconvConverter iconv("CP932", "UTF-8");
    ASSERT_TRUE(iconv.valid());
    MismatchLimit limit;
    for (uint32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string utf8 = Utf8Of(cp);
        // Both results are optionals, so a failure on both sides counts as agreement.
        if (Utf8ToCp932(utf8) != iconv.convert(utf8)) {
            ADD_FAILURE() << "U+" << std::hex << cp;
            if (limit.reached())
                break;
        }
    }
}

// Every byte alone and every pair of bytes, each also followed by an ASCII
// letter, so that a sequence taken one byte too long or too short shows.
TEST(Cp932ToUtf8, AgreesWithIconvOnEveryByteAndBytePair) {
    IconvConverter iconv("UTF-8", "CP932");
    ASSERT_TRUE(iconv.valid());
    MismatchLimit limit;
    for (uint32_t first = 0; first < 0x100; ++first) {
        // The value -1 stands for no second byte, so each byte is also tried on its own.
        for (int32_t second = -1; second < 0x100; ++second) {
            std::string cp932(1, static_cast<char>(first));
            if (second >= 0)
                cp932 += static_cast<char>(second);
            for (const std::string& text : {cp932, cp932 + "A"}) {
                if (Cp932ToUtf8(text) != iconv.convert(text)) {
                    // The size tells which of the two texts failed: with or without the trailing
                    // 'A'.
                    ADD_FAILURE() << std::hex << first << " " << second << " " << text.size();
                    if (limit.reached())
                        return;
                }
            }
        }
    }
}

// Lossy decoding through glibc, one character at a time: what iconv refuses
// becomes U+FFFD, a lead byte taking a following trail byte with it.
std::string LossyThroughIconv(IconvConverter& iconv, std::string_view cp932) {
    auto isLead = [](uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    auto isTrail = [](uint8_t t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC); };
    std::string out;
    while (!cp932.empty()) {
        const auto b = static_cast<uint8_t>(cp932[0]);
        // Two bytes are tried only when a lead byte has another byte after it; a lead byte at the
        // end is tried alone.
        size_t length = isLead(b) && cp932.size() > 1 ? 2 : 1;
        if (std::optional<std::string> c = iconv.convert(cp932.substr(0, length))) {
            out += *c;
        } else {
            out += kReplacementUtf8;
            // A refused pair takes its second byte with it only when that byte is in the trail
            // range; otherwise the second byte is decoded again on its own. So 0x81 0x20 gives
            // U+FFFD and then a space, while 0x85 0x40 gives a single U+FFFD for both bytes.
            if (length == 2 && !isTrail(static_cast<uint8_t>(cp932[1])))
                length = 1;
        }
        cp932.remove_prefix(length);
    }
    return out;
}

TEST(Cp932ToUtf8, LossyFormReplacesWhatIconvRefuses) {
    IconvConverter iconv("UTF-8", "CP932");
    ASSERT_TRUE(iconv.valid());
    MismatchLimit limit;
    // Covers first bytes from 0x80 up, each pair followed by 'A' so a wrong length shows in the
    // result.
    for (uint32_t first = 0x80; first < 0x100; ++first) {
        for (uint32_t second = 0; second < 0x100; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second), 'A'};
            if (Cp932ToUtf8Lossy(text) != LossyThroughIconv(iconv, text)) {
                ADD_FAILURE() << std::hex << first << " " << second;
                if (limit.reached())
                    return;
            }
        }
    }
}

TEST(Utf16ToCp932, ConvertsLongText) {
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        text += u"図ｱ\U0001F600";
        // The first two bytes of kZumenCp932 are 図 alone. Each emoji gives a single '?', so 5000
        // replacements are expected in all.
        expected += kZumenCp932.substr(0, 2) + kHalfWidthACp932 + "?";
    }
    uint64_t replaced = 0;
    EXPECT_EQ(Utf16ToCp932(Utf16Le(text), replaced), expected);
    EXPECT_EQ(replaced, 5000u);
}

TEST(Cp932ToUtf8, ConvertsValidText) {
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"plain.jww", "plain.jww"},
        {kZumenCp932, kZumenUtf8},
        {kHalfWidthACp932, kHalfWidthAUtf8},
        {"A" + kZumenCp932 + kHalfWidthACp932 + ".bmp",
         "A" + kZumenUtf8 + kHalfWidthAUtf8 + ".bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        // On valid input the strict and lossy decoders must give the same text.
        EXPECT_EQ(Cp932ToUtf8Lossy(c.cp932), c.utf8);
    }
}

TEST(Cp932ToUtf8, GrowsItsOutputForTextThatTriplesInSize) {
    // Each half-width katakana byte becomes three UTF-8 bytes.
    std::string cp932(3000, static_cast<char>(0xB1));
    std::string utf8;
    for (int i = 0; i < 3000; ++i)
        utf8 += kHalfWidthAUtf8;
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
    EXPECT_EQ(Cp932ToUtf8Lossy(cp932), utf8);
}

TEST(Cp932ToUtf8, InvalidSequencesFailOrAreReplaced) {
    struct Case {
        const char* what;
        std::string cp932;
        std::string lossy;
    };
    const Case cases[] = {
        {"lone lead byte at the end", Bytes({'A', 0x81}), "A" + kReplacementUtf8},
        {"lead byte before a space", Bytes({0x81, 0x20, 'B'}), kReplacementUtf8 + " B"},
        {"lead byte before a digit", Bytes({0x81, '1', '2'}), kReplacementUtf8 + "12"},
        {"lead byte before DEL", Bytes({0x81, 0x7F}), kReplacementUtf8 + "\x7F"},
        {"unassigned two-byte code", Bytes({0x85, 0x40, 'C'}), kReplacementUtf8 + "C"},
        {"byte 0x80", Bytes({0x80, 'D'}), kReplacementUtf8 + "D"},
        {"byte 0xA0", Bytes({0xA0}), kReplacementUtf8},
        {"byte 0xFF", Bytes({'E', 0xFF, 'F'}), "E" + kReplacementUtf8 + "F"},
        {"invalid between kanji", kZumenCp932 + Bytes({0xFD}) + kZumenCp932,
         kZumenUtf8 + kReplacementUtf8 + kZumenUtf8},
    };
    for (const Case& c : cases) {
        // The strict decoder gives nullopt for any invalid sequence, even when the rest of the
        // text is valid.
        EXPECT_EQ(Cp932ToUtf8(c.cp932), std::nullopt) << c.what;
        EXPECT_EQ(Cp932ToUtf8Lossy(c.cp932), c.lossy) << c.what;
    }
}

TEST(Utf8ToCp932, RoundTripsMappableText) {
    const std::string texts[] = {"",
                                 "plain.jww",
                                 kZumenUtf8,
                                 kHalfWidthAUtf8,
                                 "\xE2\x91\xA0", // ①
                                 "Dir/" + kZumenUtf8 + kHalfWidthAUtf8 + " 1.jww"};
    for (const std::string& utf8 : texts) {
        std::optional<std::string> cp932 = Utf8ToCp932(utf8);
        // Stops this test at the first text that fails to map, since there is nothing to decode
        // back.
        ASSERT_TRUE(cp932.has_value()) << utf8;
        EXPECT_EQ(Cp932ToUtf8(*cp932), utf8);
    }
    // Beyond round-tripping, the exact CP932 bytes are checked.
    EXPECT_EQ(Utf8ToCp932(kZumenUtf8), kZumenCp932);
    EXPECT_EQ(Utf8ToCp932(kHalfWidthAUtf8), kHalfWidthACp932);
}

TEST(Utf8ToCp932, FailsOnUnmappableOrInvalidInput) {
    const std::string texts[] = {
        "caf\xC3\xA9",       // é has no CP932 form
        "\xE4\xB8\x82",      // U+4E02
        "a\xF0\x9F\x98\x80", // emoji
        "\xC3",              // truncated sequence
        "a\xFF"
        "b",            // byte that never occurs in UTF-8
        "\xED\xA0\xBD", // encoded surrogate
        "\xC0\xAF",     // overlong "/"
    };
    // Unmappable characters and malformed UTF-8 both give nullopt.
    for (const std::string& utf8 : texts)
        EXPECT_EQ(Utf8ToCp932(utf8), std::nullopt) << utf8;
}

} // namespace
} // namespace torvane::text
