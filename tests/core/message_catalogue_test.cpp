// SPDX-License-Identifier: MIT
#include "messages/Message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

namespace torvane::messages {
namespace {

// The code points of a UTF-8 text, without its parameters ({1}, {2}...).
std::u32string CodePointsWithoutParameters(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        // A parameter marker is a brace, any one character and a closing brace; all three bytes
        // are skipped, so "a{1}b" yields only 'a' and 'b'.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
            i += 3;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, below 0xe0 two, below 0xf0
        // three, otherwise four.
        const int length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        // The lead byte keeps 7, 5, 4 or 3 payload bits and each following byte adds six. For E3
        // 81 82: 0xe3 & 0x0f = 3, then (3 << 6) | 0x01 = 0xc1, then (0xc1 << 6) | 0x02 = 0x3042.
        char32_t point = length == 1 ? c : c & (0x3f >> (length - 1));
        // The bound on the text size keeps a cut-off sequence from reading past the end; the
        // partial value is still pushed, and advancing by the full length then ends the loop.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += static_cast<size_t>(length);
    }
    return points;
}

// Kana, kanji and the full-width forms and punctuation of Japanese.
bool IsJapanese(char32_t c) {
    // The three ranges are the Unicode blocks from CJK symbols and punctuation through katakana,
    // the CJK unified ideographs, and the halfwidth and fullwidth forms.
    return (c >= 0x3000 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) ||
           (c >= 0xff00 && c <= 0xffef);
}

// Only ASCII letters build a Latin word; digits, spaces and Japanese characters end one.
bool IsLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Each entry gets two checks: its English text is pure ASCII once parameters are removed, and its
// Japanese text has at least one Japanese character, with every Latin word taken from a fixed list
// of names.
TEST(MessageCatalogue, EveryMessageIsWhollyEnglishOrWhollyJapanese) {
    for (const CatalogueEntry& entry : Catalogue()) {
        if (entry.id == MessageId::LibraryText)
            continue; // a library's own words, shown as they are
        // The trace adds the English text to any failure in this iteration, so even a Japanese
        // check names its entry.
        SCOPED_TRACE(entry.english);
        for (char32_t c : CodePointsWithoutParameters(entry.english))
            EXPECT_LT(c, 0x80u) << "a character outside ASCII in the English text";
        // Words in Latin letters are the names of things (options, formats,
        // the program, file types), never English sentences.
        std::string latinWord;
        int japanese = 0;
        // The appended space is a non-letter, so a Latin word at the very end, such as a final
        // "bmp", is flushed and checked like any other.
        for (char32_t c : CodePointsWithoutParameters(entry.japanese) + U" ") {
            japanese += IsJapanese(c) ? 1 : 0;
            if (IsLetter(c)) {
                latinWord += static_cast<char>(c);
                continue;
            }
            if (!latinWord.empty()) {
                // Padding the word with spaces matches only whole entries of the list: "jp" fails
                // although "jpeg" is listed. The match is case-sensitive, which is why both "jpeg"
                // and "JPEG" appear.
                EXPECT_TRUE(std::string(" torvane cli reencode images image format bmp colors "
                                        "jpeg quality reduce dither mono threshold delete "
                                        "extracted jww jws JWW JWS CP r Unicode gzip gz JPEG "
                                        "BMP Jw cad svg png pdf SVG help ")
                                .find(" " + latinWord + " ") != std::string::npos)
                    << "English word '" << latinWord << "' in " << entry.japanese;
            }
            latinWord.clear();
        }
        // A Japanese text made only of listed Latin names and punctuation fails here.
        EXPECT_GT(japanese, 0) << entry.japanese;
    }
}

// Ids are taken as every integer from 0 to kLastMessageId; each one, given five parameters, must
// come out in both languages with no "{digit}" marker left unfilled.
TEST(MessageCatalogue, EveryIdHasTextsAndParametersAreFilledIn) {
    for (int id = 0; id <= static_cast<int>(kLastMessageId); ++id) {
        const Message message{static_cast<MessageId>(id), {"P1", "P2", "P3", "P4", "P5"}};
        for (Language language : {Language::English, Language::Japanese}) {
            const std::string text = Text(message, language);
            EXPECT_FALSE(std::regex_search(text, std::regex(R"(\{[0-9]\})"))) << text;
        }
    }
    // {1} becomes "4.20" in the English text and "a.jww" inside the Japanese quotation marks.
    EXPECT_EQ(Text({MessageId::Converted, {"4.20"}}, Language::English), "converted to 4.20");
    EXPECT_EQ(Text({MessageId::OldVersion, {"a.jww"}}, Language::Japanese),
              "ファイル「a.jww」は旧バージョンデータですので変換しませんでした。");
}

TEST(MessageCatalogue, ParametersThatAreMessagesAreWordedInTheSameLanguage) {
    // The reason the read stopped nests three deep: InBlockDefinition takes (InEntity, "2", "4")
    // and InEntity takes (UnexpectedEnd, "3", "5").
    const Message stop{
        MessageId::InBlockDefinition,
        {Message{MessageId::InEntity, {Message{MessageId::UnexpectedEnd, {}}, "3", "5"}}, "2",
         "4"}};
    const Message damaged{MessageId::Damaged, {"a.jww", "1200", stop}};
    EXPECT_EQ(Text(damaged, Language::English),
              "a.jww is damaged and was not converted: the read stopped at byte 1200: unexpected "
              "end of file in entity 3 of 5 of block definition 2 of 4");
    // Each nested message is worded in the outer call's language, and the Japanese wording puts
    // the count before the position, "5 個中 3", so its texts use their markers in another order.
    EXPECT_EQ(Text(damaged, Language::Japanese),
              "ファイル「a.jww」は壊れていますので変換しませんでした: 1200 "
              "バイト目で読み込みが止まりました: ファイルが途中で終わっています（5 個中 3 "
              "個目の要素）（4 個中 2 個目のブロック定義）");
    // Fill applies a caller's template to the message's parameters: {1} is the file name and {3}
    // the nested reason worded in Japanese, while {2}, the byte count, is simply not used.
    EXPECT_EQ(Fill("「{1}」: {3}", damaged, Language::Japanese),
              "「a.jww」: ファイルが途中で終わっています（5 個中 3 個目の要素）（4 個中 2 "
              "個目のブロック定義）");
}

TEST(MessageCatalogue, SystemErrorsAreTheSystemsWordsInEnglishAndOursInJapanese) {
    for (int number : {ENOENT, EACCES, ENOSPC, EISDIR}) {
        // The English text is the C library's strerror wording, and the error_code overload must
        // give the same Japanese text as the plain number.
        EXPECT_EQ(Text(SystemError(number), Language::English), std::strerror(number));
        EXPECT_EQ(
            Text(SystemError(std::error_code(number, std::generic_category())), Language::Japanese),
            Text(SystemError(number), Language::Japanese));
    }
    EXPECT_EQ(Text(SystemError(EACCES), Language::Japanese), "許可がありません");
    EXPECT_EQ(Text(SystemError(ENOTDIR), Language::Japanese), "フォルダではありません");
    // An error without words of its own in the catalogue is named by its number.
    EXPECT_EQ(Text(SystemError(EDOM), Language::Japanese), "システムのエラー（番号 33）");
    // Every Japanese system-error text may use only Japanese characters or a slash.
    for (const SystemErrorEntry& entry : SystemErrors()) {
        for (char32_t c : CodePointsWithoutParameters(entry.japanese))
            EXPECT_TRUE(IsJapanese(c) || c == U'/') << entry.japanese;
    }
}

// The cases follow the precedence LC_ALL, then LC_MESSAGES, then LANG, with unset and empty
// variables passed over: "C" in LC_ALL wins over Japanese below it, while empty LC_ALL and
// LC_MESSAGES let LANG's "ja" through.
TEST(MessageCatalogue, LanguageFollowsTheLocaleVariablesInOrder) {
    struct Case {
        const char *all, *messages, *lang;
        Language expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, "C.UTF-8", Language::English},
        {nullptr, "ja_JP.UTF-8", "C.UTF-8", Language::Japanese},
        {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"", "", "ja", Language::Japanese},
    };
    for (const Case& c : cases) {
        auto set = [](const char* name, const char* value) {
            // A null value in the table means unset, which is a different case from the empty
            // string.
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        // The failure names LANG's value, or "-" when it is unset.
        EXPECT_EQ(LanguageFromEnvironment(), c.expected) << (c.lang ? c.lang : "-");
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
}

} // namespace
} // namespace torvane::messages
