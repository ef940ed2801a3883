// SPDX-License-Identifier: MIT
// The small text rules of the file list: filter patterns, size fields,
// extensions, times and folder parts.
#include "report/FileExtension.h"
#include "ui/FilePattern.h"
#include "ui/FileRowText.h"
#include "ui/PathText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace torvane::testing {
namespace {

// FilterPattern maps an index to a pattern: 0 gives all files, 1 to 3 give the JW patterns, and
// any index outside 0 to 3, negative or past the end, falls back to "*.*".
TEST(FilePatternTest, FilterIndexesAndMatching) {
    EXPECT_EQ(ui::FilterPattern(0), "*.*");
    EXPECT_EQ(ui::FilterPattern(1), "*.jw?");
    EXPECT_EQ(ui::FilterPattern(2), "*.jww");
    EXPECT_EQ(ui::FilterPattern(3), "*.jws");
    EXPECT_EQ(ui::FilterPattern(-1), "*.*");
    EXPECT_EQ(ui::FilterPattern(4), "*.*");

    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The cases pin the matching rules. Case is ignored ("A.JWS" against "*.jw?"), and "?" stands
    // for exactly one character, which may be a symbol or a non-ASCII letter such as あ. Only the
    // text after the last dot counts, so "a.jws.bak" fails "*.jws". A bare "jww" fails "*.jww"
    // while ".jww" passes.
    const Case cases[] = {
        {"README", "*.*", true},       {"a.jww", "*.jw?", true},    {"A.JWS", "*.jw?", true},
        {"a.jw$", "*.jw?", true},      {"a.jw", "*.jw?", false},    {"a.jwww", "*.jw?", false},
        {"a.bak", "*.jw?", false},     {"x.y.JwW", "*.jww", true},  {"jww", "*.jww", false},
        {".jww", "*.jww", true},       {"図面.jww", "*.jww", true}, {"a.jwあ", "*.jw?", true},
        {"a.jws.bak", "*.jws", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileRowTextTest, SizesExtensionsAndAttributes) {
    // PaddedNumber right-aligns in the given width but never cuts digits: 123456789 in width 3
    // stays whole, and 5000000000 must survive, so the value is wider than 32 bits.
    EXPECT_EQ(ui::PaddedNumber(1234, 8), "    1234");
    EXPECT_EQ(ui::PaddedNumber(123456789, 3), "123456789");
    EXPECT_EQ(ui::PaddedNumber(5000000000, 12), "  5000000000"); // beyond 32 bits
    // Leading spaces are accepted, but a trailing space ("12 ") and empty text both read as 0.
    EXPECT_EQ(ui::ParsePaddedNumber("    1234"), 1234u);
    EXPECT_EQ(ui::ParsePaddedNumber("12 "), 0u);
    EXPECT_EQ(ui::ParsePaddedNumber(""), 0u);
    // The extension is taken from the last dot and upper-cased. A trailing dot yields just ".",
    // and a name with no dot yields empty text.
    EXPECT_EQ(report::ExtensionText("plan.v2.jww"), ".JWW");
    EXPECT_EQ(report::ExtensionText("plan.Bk1"), ".BK1");
    EXPECT_EQ(report::ExtensionText("plan."), ".");
    EXPECT_EQ(report::ExtensionText("README"), "");
    EXPECT_EQ(ui::AttributeText(true), "R ");
    EXPECT_EQ(ui::AttributeText(false), "");
}

// Both 36 and 37 seconds, each with 900 ms added, must show as ":36". The shown seconds therefore
// drop the fraction and round down to an even number.
TEST(FileRowTextTest, TimesShowEvenSeconds) {
    for (int second : {36, 37}) {
        std::tm local{};
        local.tm_year = 1999 - 1900;
        // Month 11 is December, because tm_mon counts from 0, and tm_isdst of -1 lets mktime
        // decide daylight saving for the local zone.
        local.tm_mon = 11;
        local.tm_mday = 31;
        local.tm_hour = 23;
        local.tm_min = 59;
        local.tm_sec = second;
        local.tm_isdst = -1;
        const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) +
                          std::chrono::milliseconds(900);
        EXPECT_EQ(ui::ModifiedText(std::chrono::file_clock::from_sys(when)), "1999/12/31 23:59:36");
    }
}

TEST(PathTextTest, ChosenFolderEndsWithOneSlash) {
    // ChosenFolder adds a slash only when the text does not already end in one, so "/" stays "/"
    // and a non-ASCII name keeps its characters.
    EXPECT_EQ(ui::ChosenFolder("/home/u/plans"), "/home/u/plans/");
    EXPECT_EQ(ui::ChosenFolder("/home/u/plans/"), "/home/u/plans/");
    EXPECT_EQ(ui::ChosenFolder("/"), "/");
    EXPECT_EQ(ui::ChosenFolder("/home/u/図面"), "/home/u/図面/");
}

} // namespace
} // namespace torvane::testing
