// SPDX-License-Identifier: MIT
// ASCII-only letter case: UTF-8 and Latin-1 bytes never change, whatever a
// locale would make of them.
#include "text/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane::text {
namespace {

// "Ä" in UTF-8 is 0xC3 0x84, and 0xC4 alone is "Ä" in Latin-1, which a
// locale-dependent tolower would fold.
const std::string kUtf8Umlaut = "\xC3\x84";
const std::string kLatin1Umlaut = "\xC4";

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
    struct Case {
        std::string text, lower, upper;
    };
    const Case cases[] = {
        {"Plan.JWW", "plan.jww", "PLAN.JWW"},
        {"", "", ""},
        {"09_@[`{", "09_@[`{", "09_@[`{"},
        {kUtf8Umlaut + "x" + kLatin1Umlaut, kUtf8Umlaut + "x" + kLatin1Umlaut,
         kUtf8Umlaut + "X" + kLatin1Umlaut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LowerAscii(c.text), c.lower);
        EXPECT_EQ(UpperAscii(c.text), c.upper);
    }
}

TEST(AsciiCase, ComparesWithoutRegardToCase) {
    struct Case {
        std::string text, suffix;
        bool equal, endsWith;
    };
    const Case cases[] = {
        {".BMP", ".bmp", true, true},
        {"photo.Jpg.GZ", ".gz", false, true},
        {"gz", ".gz", false, false},
        {"", "", true, true},
        {"a" + kLatin1Umlaut, "A\xE4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EqualsIgnoringCase(c.text, c.suffix), c.equal);
        EXPECT_EQ(EndsWithIgnoringCase(c.text, c.suffix), c.endsWith);
    }
}

} // namespace
} // namespace torvane::text
