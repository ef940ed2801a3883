// SPDX-License-Identifier: MIT
#include "text/Numbers.h"
#include "text/ShiftJis.h"

#include <array>
#include <clocale>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace torvane::text {
namespace {

// The most negative count, whose magnitude does not fit in int32_t; the cases below expect it to
// act as a count larger than any text.
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

// Byte strings with embedded zeros or high bytes, written as a list of values.
std::string Bytes(std::initializer_list<uint8_t> values) {
    // Each value becomes one char, so 0x00 and bytes above 0x7F survive, which a string literal
    // would cut at its first zero.
    return std::string(values.begin(), values.end());
}

// Prefilling with a known byte shows which positions a routine touched and which it left alone.
std::vector<uint8_t> Filled(size_t size, uint8_t value) {
    return std::vector<uint8_t>(size, value);
}

// Turns expected text into the same byte-vector type as the buffers so EXPECT_EQ compares them
// directly.
std::vector<uint8_t> ToVector(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(IsLeadByte, CoversBothRangesWithTheirEnds) {
    // The counter is an int because a uint8_t counter would wrap from 0xFF to 0 and never stop the
    // loop; 0xA0 to 0xDF, 0xFE and 0xFF must all be rejected.
    for (int b = 0; b <= 0xFF; ++b) {
        bool expected = (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
        EXPECT_EQ(IsLeadByte(static_cast<uint8_t>(b)), expected) << "byte " << b;
    }
}

// Only the three text bytes are written even though the count is 8: no terminator or padding lands
// in the nine remaining X bytes.
TEST(CopyToBuffer, CopiesOnlyTheTextBytesAndLeavesTheRest) {
    auto buffer = Filled(12, 'X');
    CopyToBuffer(buffer, "abc", 8);
    EXPECT_EQ(buffer, ToVector("abcXXXXXXXXX"));
}

TEST(CopyToBuffer, CountChoosesHowManyBytes) {
    struct Case {
        int32_t n;
        std::string expected;
    };
    // The count is taken by its magnitude and capped at the text's length: -3 copies 3 bytes like
    // 3, 6 copies all 5, kMinInt copies all 5, and 0 copies none.
    const Case cases[] = {
        {3, "abcXXX"}, {-3, "abcXXX"}, {0, "XXXXXX"},
        {5, "abcdeX"}, {6, "abcdeX"},  {kMinInt, "abcdeX"},
    };
    for (const Case& c : cases) {
        auto buffer = Filled(6, 'X');
        CopyToBuffer(buffer, "abcde", c.n);
        EXPECT_EQ(buffer, ToVector(c.expected)) << "n = " << c.n;
    }
}

// Zero bytes are copied as ordinary data, so the copy does not stop at the first 0x00.
TEST(CopyToBuffer, CopiesZerosAndHighBytes) {
    std::string text = Bytes({0x41, 0x00, 0x90, 0x7D, 0x00});
    auto buffer = Filled(6, 0xEE);
    CopyToBuffer(buffer, text, 5);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0x41, 0x00, 0x90, 0x7D, 0x00, 0xEE}));
}

// A count equal to the buffer's size writes exactly 4 of the 8 text bytes and does not throw.
TEST(CopyToBuffer, FillsTheBufferExactly) {
    auto buffer = Filled(4, 'X');
    CopyToBuffer(buffer, "abcdefgh", 4);
    EXPECT_EQ(buffer, ToVector("abcd"));
}

TEST(CopyToBuffer, RefusesToWritePastTheBuffer) {
    // The buffer is a window onto a larger array so that a stray write shows.
    std::array<uint8_t, 8> storage;
    storage.fill('X');
    // The span covers the first 4 of 8 bytes; any write past it would change storage[4..7].
    std::span<uint8_t> buffer(storage.data(), 4);
    for (int32_t n : {5, -5, kMinInt}) {
        // Counts 5, -5 and kMinInt all need more than 4 bytes of the 8-byte text; the check on all
        // 8 bytes below shows that none of the first 4 are written either, so the copy is all or
        // nothing.
        EXPECT_THROW(CopyToBuffer(buffer, "abcdefgh", n), std::out_of_range) << "n = " << n;
        EXPECT_EQ(std::string(storage.begin(), storage.end()), "XXXXXXXX") << "n = " << n;
    }
}

TEST(CopyToBuffer, CountBeyondTheBufferIsFineWhenTheTextIsShort) {
    auto buffer = Filled(2, 'X');
    // The limit applies to the bytes actually copied, min(|n|, text length), not to n: 1000 over
    // 2-byte text fits a 2-byte buffer, and empty text fits an empty span.
    EXPECT_NO_THROW(CopyToBuffer(buffer, "ab", 1000));
    EXPECT_NO_THROW(CopyToBuffer(std::span<uint8_t>(), "", kMinInt));
    EXPECT_EQ(buffer, ToVector("ab"));
}

TEST(FillBuffer, FillsTheFirstNBytes) {
    auto buffer = Filled(200, 0);
    // 193 of 200 bytes are filled; the loop checks that the last 7 stay zero.
    FillBuffer(buffer, '.', 193);
    for (size_t i = 0; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], i < 193 ? '.' : 0) << "position " << i;
}

TEST(FillBuffer, NonPositiveCountWritesNothing) {
    // Unlike CopyToBuffer, a negative count is not taken by its magnitude: -1 and kMinInt write
    // nothing.
    for (int32_t n : {0, -1, kMinInt}) {
        auto buffer = Filled(4, 'X');
        // The fill value is 0, distinct from the X prefill, so any stray write would show.
        FillBuffer(buffer, 0, n);
        EXPECT_EQ(buffer, ToVector("XXXX")) << "n = " << n;
    }
}

TEST(FillBuffer, RefusesToWritePastTheBuffer) {
    std::array<uint8_t, 8> storage;
    storage.fill('X');
    std::span<uint8_t> buffer(storage.data(), 4);
    // Filling exactly the span's 4 bytes succeeds and writes zeros there.
    FillBuffer(buffer, 0, 4);
    EXPECT_THROW(FillBuffer(buffer, '.', 5), std::out_of_range);
    EXPECT_THROW(FillBuffer(buffer, '.', std::numeric_limits<int32_t>::max()), std::out_of_range);
    // The first four zeros come from the successful call; no '.' appears, so the failing calls
    // wrote nothing, and bytes 4 to 7 stay X.
    EXPECT_EQ(storage, (std::array<uint8_t, 8>{0, 0, 0, 0, 'X', 'X', 'X', 'X'}));
}

TEST(RightPart, TakesTheLastBytes) {
    struct Case {
        std::string text;
        int32_t n;
        std::string expected;
    };
    // n counts bytes from the end; a negative n is taken by its magnitude (-2 gives "DE"), n at or
    // above the length gives the whole text, as does kMinInt, and 0 gives "".
    const Case cases[] = {
        {"ABCDE", 3, "CDE"},
        {"ABCDE", -2, "DE"},
        {"ABCDE", 9, "ABCDE"},
        {"ABCDE", 5, "ABCDE"},
        {"ABCDE", 0, ""},
        {"ABCDE", kMinInt, "ABCDE"},
        {"", 4, ""},
        {"A.JPEG", 5, ".JPEG"},
        // Bytes, not characters: the cut may fall inside a two-byte character.
        {Bytes({0x90, 0x7D, 0x96, 0xCA}), 3, Bytes({0x7D, 0x96, 0xCA})},
        {Bytes({'A', 0x00, 'B'}), 2, Bytes({0x00, 'B'})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightPart(c.text, c.n), c.expected) << c.text << " n = " << c.n;
}

TEST(SafeStrToInt, ParsesTheWholeTextOrGivesZero) {
    struct Case {
        std::string text;
        int32_t expected;
    };
    // Only leading spaces are skipped, never tabs or trailing bytes; one sign is allowed, and only
    // before any hex prefix; hex uses "$" or "0x"/"0X" and is read as a 32-bit pattern, so
    // "$80000000" gives kMinInt and "$FFFFFFFF" gives -1; extra leading zeros pass while the value
    // fits, and anything out of range or malformed gives 0.
    const Case cases[] = {
        {"", 0},
        {"42", 42},
        {" 42", 42},
        {"   42", 42},
        {"42 ", 0},
        {"\t42", 0},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {"abc", 0},
        {"12a", 0},
        {"1.5", 0},
        {"-", 0},
        {"+", 0},
        {"   ", 0},
        {"--5", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", kMinInt},
        {"-2147483649", 0},
        {"4294967296", 0},
        {"99999999999999999999", 0},
        {std::string("4\0"
                     "2",
                     3),
         0},
        // Hexadecimal forms.
        {"$1F", 31},
        {"$ff", 255},
        {"0x1F", 31},
        {"0X1f", 31},
        {" $10", 16},
        {"-$10", -16},
        {"-0x10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", kMinInt},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFE", -2},
        {"$0000000010", 16},
        {"$100000000", 0},
        {"$", 0},
        {"0x", 0},
        {"$G", 0},
        {"$-1", 0},
        {"$ 1", 0},
        {"0x1F ", 0},
        {"x1F", 0},
        {"00x1F", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeStrToInt(c.text), c.expected) << "\"" << c.text << "\"";
}

// StrToInt gives no value both for text that is not a number and for a well-formed number out of
// range; IsIntegerText separates the two cases.
TEST(StrToInt, TellsZeroFromNoNumberAndFromANumberOutOfRange) {
    struct Case {
        std::string text;
        std::optional<int32_t> value;
        bool integerText; // the form of a number, whatever its size
    };
    const Case cases[] = {
        {"0", 0, true},
        {" -0", 0, true},
        {"$0", 0, true},
        {"0x0", 0, true},
        {"3", 3, true},
        {"abc", std::nullopt, false},
        {"", std::nullopt, false},
        {"-", std::nullopt, false},
        {"0x", std::nullopt, false},
        {"$-1", std::nullopt, false},
        {"12a", std::nullopt, false},
        {"99999999999999999999", std::nullopt, true},
        {"-2147483649", std::nullopt, true},
        {"$100000000", std::nullopt, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << "\"" << c.text << "\"";
        EXPECT_EQ(IsIntegerText(c.text), c.integerText) << "\"" << c.text << "\"";
        // SafeStrToInt equals StrToInt with 0 for no value, so it cannot tell "0" from "abc"; only
        // StrToInt can.
        EXPECT_EQ(SafeStrToInt(c.text), c.value.value_or(0)) << "\"" << c.text << "\"";
    }
}

TEST(SafeStrToFloat, ParsesTheWholeTextOrGivesZero) {
    struct Case {
        std::string text;
        float expected;
    };
    // Leading spaces only, a '.' decimal point and an exponent that must have digits; inf, nan and
    // hex forms are refused, and a value beyond float's range such as 1e39 gives 0, not infinity,
    // while the largest float itself is accepted.
    const Case cases[] = {
        {"", 0.0f},
        {"1.5", 1.5f},
        {"  1.5", 1.5f},
        {"-2.25", -2.25f},
        {"+2.25", 2.25f},
        {"42", 42.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1.5E-3", 1.5e-3f},
        {"-2.5e+2", -250.0f},
        {"0.1", 0.1f},
        {"3.4028235e38", 3.4028235e38f},
        // Malformed or left over.
        {"1,5", 0.0f},
        {"1.5 ", 0.0f},
        {"\t1.5", 0.0f},
        {"1.5x", 0.0f},
        {".", 0.0f},
        {"-", 0.0f},
        {"e3", 0.0f},
        {"1e", 0.0f},
        {"1e+", 0.0f},
        {"--1", 0.0f},
        {"+-1", 0.0f},
        {"- 1", 0.0f},
        {"1..5", 0.0f},
        {"abc", 0.0f},
        {"inf", 0.0f},
        {"-inf", 0.0f},
        {"infinity", 0.0f},
        {"nan", 0.0f},
        {"NAN", 0.0f},
        {"0x1p3", 0.0f},
        {"0x10", 0.0f},
        {"1e39", 0.0f},
        {"-1e39", 0.0f},
        {std::string("1\0"
                     "5",
                     3),
         0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeStrToFloat(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(SafeStrToFloat, RoundsToTheNearestFloat) {
    // 16777217 lies halfway between two floats and rounds to the even one.
    EXPECT_EQ(SafeStrToFloat("16777217"), 16777216.0f);
    // Floats above 2^24 are 2 apart, so 16777219 lies halfway between 16777218 and 16777220 and
    // goes to 16777220, whose mantissa is even.
    EXPECT_EQ(SafeStrToFloat("16777219"), 16777220.0f);
    // The parse must match the compiler's own rounding of the literal 0.3f.
    EXPECT_EQ(SafeStrToFloat("0.3"), 0.3f);
}

TEST(SafeStrToFloat, IgnoresTheUsersLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied into a std::string because the next setlocale call may overwrite the
    // buffer that the returned pointer refers to.
    std::string saved = previous ? previous : "C";
    const char* commaLocale = nullptr;
    // The first of these common decimal-comma locales that the system accepts stays active for the
    // parses below.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Both parses run under the comma locale, and the locale is restored before any expectation is
    // checked.
    float withPoint = SafeStrToFloat("1.5");
    float withComma = SafeStrToFloat("1,5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(withPoint, 1.5f);
    EXPECT_EQ(withComma, 0.0f);
}

// The three cleaning routines side by side: which bytes each keeps.
struct CleaningCase {
    // A label printed with each failure; the three strings after the text are the expected results
    // of the three routines.
    const char* what;
    std::string text;
    std::string spacesAndControls;
    std::string controls;
    std::string controlsAndMarks;
};

TEST(StripRoutines, KeepTwoByteCharactersWhole) {
    const std::string fullWidthSpace = Bytes({0x81, 0x40});
    // A lead byte keeps whatever byte follows it, even 0x0A, 0x00 or a space. Bytes below 0x20 go
    // in all three routines, DEL stays, and only StripSpacesAndControls also drops spaces and the
    // 0x81 0x40 full-width space. A non-empty text that StripControlsAndMarks strips to nothing
    // becomes one space.
    const CleaningCase cases[] = {
        {"empty", "", "", "", ""},
        {"mixed spaces and a tab", Bytes({0x41, 0x20, 0x81, 0x40, 0x42, 0x09}), Bytes({0x41, 0x42}),
         Bytes({0x41, 0x20, 0x81, 0x40, 0x42}), Bytes({0x41, 0x20, 0x81, 0x40, 0x42})},
        {"spaces only", fullWidthSpace + " ", "", fullWidthSpace + " ", fullWidthSpace + " "},
        {"controls inside", Bytes({0x41, 0x20, 0x42, 0x09, 0x43}), "ABC", "A BC", "A BC"},
        {"all control bytes", Bytes({0x00, 0x01, 0x0A, 0x0D, 0x1F}), "", "", " "},
        {"DEL stays", Bytes({0x7F, 0x41}), Bytes({0x7F, 0x41}), Bytes({0x7F, 0x41}),
         Bytes({0x7F, 0x41})},
        {"lead byte 0x80 shields a line feed", Bytes({0x80, 0x0A}), Bytes({0x80, 0x0A}),
         Bytes({0x80, 0x0A}), Bytes({0x80, 0x0A})},
        {"lead byte 0xFD shields a zero", Bytes({0xFD, 0x00}), Bytes({0xFD, 0x00}),
         Bytes({0xFD, 0x00}), Bytes({0xFD, 0x00})},
        {"lead byte shields a space", Bytes({0x90, 0x20}), Bytes({0x90, 0x20}), Bytes({0x90, 0x20}),
         Bytes({0x90, 0x20})},
        {"0xFE is no lead byte", Bytes({0xFE, 0x0A}), Bytes({0xFE}), Bytes({0xFE}), Bytes({0xFE})},
        {"0xA0 is no lead byte", Bytes({0xA0, 0x09}), Bytes({0xA0}), Bytes({0xA0}), Bytes({0xA0})},
        {"lone final lead byte stays", Bytes({0x41, 0x0A, 0x81}), Bytes({0x41, 0x81}),
         Bytes({0x41, 0x81}), Bytes({0x41, 0x81})},
        // The 0x81 0x40 here is no full-width space: the 0x81 is the second
        // byte of the character 0x90 0x81.
        {"trail byte that looks like a lead byte", Bytes({0x90, 0x81, 0x40}),
         Bytes({0x90, 0x81, 0x40}), Bytes({0x90, 0x81, 0x40}), Bytes({0x90, 0x81, 0x40})},
        {"half-width katakana are single bytes", Bytes({0xB1, 0x09, 0xDF}), Bytes({0xB1, 0xDF}),
         Bytes({0xB1, 0xDF}), Bytes({0xB1, 0xDF})},
    };
    for (const CleaningCase& c : cases) {
        EXPECT_EQ(StripSpacesAndControls(c.text), c.spacesAndControls) << c.what;
        EXPECT_EQ(StripControls(c.text), c.controls) << c.what;
        EXPECT_EQ(StripControlsAndMarks(c.text), c.controlsAndMarks) << c.what;
    }
}

TEST(StripControlsAndMarks, DropsCaretMMarks) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Only a lowercase "^m" is a mark. Marks are matched in the original bytes, so in "a^\nm"
    // removing the line feed does not form one. In "^^m" the first caret stays, and a caret that
    // is a trail byte never starts a mark.
    const Case cases[] = {
        {"ab^mcd", "abcd"},
        {"^m", " "},
        {"^m^m\t", " "},
        {"^M", "^M"},
        {"a^", "a^"},
        {"^", "^"},
        {"^^m", "^"},
        {"^mm", "m"},
        {"m^", "m^"},
        {"a^\nm", "a^m"},
        // The caret is the second byte of a two-byte character: no mark.
        {Bytes({0x81, 0x5E, 0x6D}), Bytes({0x81, 0x5E, 0x6D})},
        {Bytes({0x90, 0x7D, '^', 'm', 0x96, 0xCA}), Bytes({0x90, 0x7D, 0x96, 0xCA})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripControlsAndMarks(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(StripRoutines, LongTextKeepsEveryCharacter) {
    std::string text;
    std::string expected;
    // 10000 groups of 4 bytes give 40000 bytes in and 30000 out; every 0x90 0x7D pair must stay
    // whole while each line feed after it is removed.
    for (int i = 0; i < 10000; ++i) {
        text += Bytes({0x90, 0x7D, 0x0A, 'x'});
        expected += Bytes({0x90, 0x7D, 'x'});
    }
    EXPECT_EQ(StripControls(text), expected);
    EXPECT_EQ(StripControlsAndMarks(text), expected);
}

} // namespace
} // namespace torvane::text
