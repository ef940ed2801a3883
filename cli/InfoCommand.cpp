// SPDX-License-Identifier: MIT
#include "cli/InfoCommand.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"
#include "files/RegularFile.h"
#include "report/FileSummary.h"
#include "text/Encoding.h"

#include <nlohmann/json.hpp>

#include <array>
#include <ostream>

namespace torvane::cli {
namespace {

using nlohmann::json;
using report::BlockSummary;
using report::FileInfo;
using report::KindCounts;

using messages::Message;
using messages::MessageId;

// The kinds' names, in the order of KindCounts.
constexpr std::array<MessageId, kEntityKindCount> kKindNames = {
    MessageId::KindLine,      MessageId::KindArc,   MessageId::KindPoint, MessageId::KindText,
    MessageId::KindDimension, MessageId::KindSolid, MessageId::KindBlock};

// "line 1642, arc 4, ..." in `language`.
std::string CountsText(const KindCounts& counts, messages::Language language) {
    std::string text;
    for (int i = 0; i < kEntityKindCount; ++i) {
        if (i > 0)
            text += Say(language, MessageId::ListSeparator);
        text += Say(language, MessageId::KindCount,
                    {Message{kKindNames[i], {}}, std::to_string(counts[i])});
    }
    return text;
}

// Three cases, checked in order: a read that stopped gives its offset and reason; a complete read
// followed by trailing bytes gives bytes read, file size and the trailing count; otherwise bytes
// read and file size.
Message ReadLine(const ReadReport& read) {
    const std::string bytesRead = std::to_string(read.bytesRead);
    const std::string size = std::to_string(read.fileSize);
    if (!read.complete)
        return {MessageId::InfoReadStopped, {std::to_string(read.stopOffset), read.reason}};
    if (const uint64_t trailing = report::TrailingBytes(read); trailing > 0)
        return {MessageId::InfoReadCompleteBeforeEnd, {bytesRead, size, std::to_string(trailing)}};
    return {MessageId::InfoReadComplete, {bytesRead, size}};
}

void PrintText(const FileInfo& info, messages::Language language, std::ostream& out) {
    // Each line indented by `depth` steps of two spaces.
    const auto line = [&](int depth, const Message& message) {
        // Every line, like the path above it, passes through `Printable` before it is written.
        out << std::string(2 * depth, ' ') << Printable(messages::Text(message, language)) << "\n";
    };
    out << Printable(info.path) << "\n";
    // A file that could not be opened or is not a drawing prints only its path and this one line.
    if (info.error) {
        line(1, *info.error);
        return;
    }
    const report::Summary doc = report::Summarize(info);
    const ReadReport& read = doc.report;
    line(1, {MessageId::InfoFormat,
             {Message{info.format == "jws" ? MessageId::JwsFigure : MessageId::JwwDrawing, {}},
              doc.version.text()}});
    // The memo and the block and image names are CP932, converted lossily so that a bad byte
    // cannot stop the report.
    line(1, {MessageId::InfoMemo, {text::Cp932ToUtf8Lossy(doc.memo)}});
    line(1, ReadLine(read));
    line(1, {MessageId::InfoEntities,
             {CountsText(doc.entities, language), std::to_string(doc.entityCountInFile)}});
    line(1, {MessageId::InfoBlockDefinitions, {std::to_string(doc.blocks.size())}});
    for (const BlockSummary& block : doc.blocks) {
        line(2, {MessageId::InfoBlockDefinition,
                 {std::to_string(block.number), text::Cp932ToUtf8Lossy(block.name),
                  CountsText(block.entities, language)}});
    }
    line(1, {MessageId::InfoImages, {std::to_string(doc.images.size())}});
    for (const EmbeddedImageEntry& image : doc.images)
        line(2, {MessageId::InfoImage,
                 {text::Cp932ToUtf8Lossy(image.name), std::to_string(image.size)}});
    // The line appears only when some characters were replaced.
    if (read.replacedCharacters > 0)
        line(1, {MessageId::InfoReplacedCharacters, {std::to_string(read.replacedCharacters)}});
}

} // namespace

int RunInfo(const InfoOptions& options, std::ostream& out) {
    bool allComplete = true;
    // Each file is reported on its own: an error in one does not stop those after it.
    for (const std::string& path : options.files) {
        FileInfo info;
        info.path = path;
        if (Result<OpenedFile> opened = OpenRegularFile(path); !opened) {
            info.error = Message{MessageId::CannotOpen, {opened.error()}};
        } else {
            info.format = report::FormatOf(path);
            if (info.format.empty())
                info.error = Message{MessageId::NotJwCadFile, {}};
        }
        // `ReadFile` runs only when the open and format checks left no error.
        if (!info.error)
            report::ReadFile(info);
        // A file counts as complete only when it has no error and its summary says the read was
        // complete; one such file makes the result 1.
        allComplete = allComplete && !info.error && report::Summarize(info).report.complete;
        // The dump has no indent, so each file's object takes one line; `replace` keeps invalid
        // UTF-8 in names from throwing.
        if (options.json)
            out << report::SummaryJson(info).dump(-1, ' ', false, json::error_handler_t::replace)
                << "\n";
        else
            PrintText(info, options.language, out);
    }
    return allComplete ? 0 : 1;
}

} // namespace torvane::cli
