// SPDX-License-Identifier: MIT
// The targets as the settings, the command line and the browser module name
// them, and the text of a version.
#include "document/FormatVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace torvane {
namespace {

// The number counts hundredths, so the text always has two decimals after the point. For example,
// 420 gives 4.20 and 5 gives 0.05, keeping the leading zero.
TEST(FormatVersion, TextHasTwoDecimals) {
    struct Case {
        int32_t number;
        std::string text;
    };
    for (const Case& c : {Case{420, "4.20"}, Case{700, "7.00"}, Case{351, "3.51"}, Case{5, "0.05"},
                          Case{1234, "12.34"}, Case{0, "0.00"}}) {
        EXPECT_EQ(FormatVersion{c.number}.text(), c.text);
    }
}

TEST(TargetFromIndex, ChoosesBySettingsIndexAndFallsBackTo300) {
    struct Case {
        int32_t index;
        FormatVersion target;
    };
    // Indices 0 to 3 select 6.00, 4.20, 3.51 and 3.00 in that order. Any other index, such as 4 or
    // -1, falls back to 3.00.
    for (const Case& c : {Case{0, kVersion600}, Case{1, kVersion420}, Case{2, kVersion351},
                          Case{3, kVersion300}, Case{4, kVersion300}, Case{-1, kVersion300}}) {
        EXPECT_EQ(TargetFromIndex(c.index), c.target) << c.index;
    }
}

TEST(TargetIndexOfWord, NamesEachTargetByItsText) {
    struct Case {
        std::string word;
        std::optional<int32_t> index;
    };
    // Only the exact two-decimal text of a target matches. 7.00 is a valid version but not a
    // target, and a short form, a bare number, a leading space or an empty word give no index.
    for (const Case& c :
         {Case{"6.00", 0}, Case{"4.20", 1}, Case{"3.51", 2}, Case{"3.00", 3}, Case{"7.00", {}},
          Case{"4.2", {}}, Case{"420", {}}, Case{" 4.20", {}}, Case{"", {}}}) {
        EXPECT_EQ(TargetIndexOfWord(c.word), c.index) << c.word;
    }
    // The listing follows the index order, joined by a comma and a space.
    EXPECT_EQ(TargetWords(), "6.00, 4.20, 3.51, 3.00");
}

} // namespace
} // namespace torvane
