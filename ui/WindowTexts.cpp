// SPDX-License-Identifier: MIT
#include "ui/WindowTexts.h"

#include <vector>

namespace torvane::ui {

std::string FillText(std::string_view pattern, std::span<const std::string> args) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Only a single digit 1 to 9 between braces counts, so {0} and {10} are copied as they
        // are. The check i + 2 < size keeps the closing brace inside the pattern.
        const bool placeholder = i + 2 < pattern.size() && pattern[i] == '{' &&
                                 pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
                                 pattern[i + 1] <= '9';
        const size_t number = placeholder ? static_cast<size_t>(pattern[i + 1] - '0') : 0;
        if (number >= 1 && number <= args.size()) {
            text += args[number - 1];
            // Together with the loop's ++i, this skips all three characters of the placeholder.
            // The inserted text is never scanned again, so braces inside an argument stay literal.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string> args) {
    return FillText(pattern, std::span(args.begin(), args.size()));
}

QString FillText(const char* pattern, std::initializer_list<QString> args) {
    // The QString arguments go through UTF-8 and back. Multibyte characters in the pattern pass
    // through byte by byte, since UTF-8 bytes of non-ASCII characters never equal '{', '}' or a
    // digit.
    std::vector<std::string> utf8;
    utf8.reserve(args.size());
    for (const QString& arg : args)
        utf8.push_back(arg.toStdString());
    return QString::fromStdString(FillText(pattern, utf8));
}

QStringList TextList(std::span<const char* const> items) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace torvane::ui
