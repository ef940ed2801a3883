// SPDX-License-Identifier: MIT
#include "cli/InfoCommand.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"
#include "files/RegularFile.h"
#include "report/FileSummary.h"
#include "text/Encoding.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace torvane::cli {
namespace {

using nlohmann::json;
using report::BlockSummary;
using report::FileInfo;
using report::KindCounts;

std::string CountsText(const KindCounts& counts) {
    std::string text;
    for (int i = 0; i < kEntityKindCount; ++i) {
        if (i > 0)
            text += ", ";
        text += std::string(report::KindName(i)) + " " + std::to_string(counts[i]);
    }
    return text;
}

void PrintText(const FileInfo& info, std::ostream& out) {
    out << Printable(info.path) << "\n";
    if (!info.error.empty()) {
        out << "  " << info.error << "\n";
        return;
    }
    const report::Summary doc = report::Summarize(info);
    const ReadReport& read = doc.report;
    out << "  format: " << (info.format == "jws" ? "JWS figure" : "JWW drawing") << ", version "
        << doc.version.text() << "\n";
    out << "  memo: " << Printable(text::Cp932ToUtf8Lossy(doc.memo)) << "\n";
    if (read.complete && report::TrailingBytes(read) > 0)
        out << "  read: complete (" << read.bytesRead << " of " << read.fileSize << " bytes; "
            << TrailingBytesText(report::TrailingBytes(read)) << ")\n";
    else if (read.complete)
        out << "  read: complete (" << read.bytesRead << " of " << read.fileSize << " bytes)\n";
    else
        out << "  read: stopped at byte " << read.stopOffset << ": "
            << Printable(messages::Text(read.reason, messages::Language::English)) << "\n";
    out << "  entities: " << CountsText(doc.entities) << " (" << doc.entityCountInFile
        << " in the file)\n";
    out << "  block definitions: " << doc.blocks.size() << "\n";
    for (const BlockSummary& block : doc.blocks) {
        out << "    #" << block.number << " \"" << Printable(text::Cp932ToUtf8Lossy(block.name))
            << "\": " << CountsText(block.entities) << "\n";
    }
    out << "  images: " << doc.images.size() << "\n";
    for (const EmbeddedImageEntry& image : doc.images)
        out << "    " << Printable(text::Cp932ToUtf8Lossy(image.name)) << " (" << image.size
            << " bytes)\n";
    if (read.replacedCharacters > 0)
        out << "  replaced characters: " << read.replacedCharacters
            << " (no CP932 form, written as '?')\n";
}

} // namespace

int RunInfo(const InfoOptions& options, std::ostream& out) {
    bool allComplete = true;
    for (const std::string& path : options.files) {
        FileInfo info;
        info.path = path;
        messages::Message openError = messages::SystemError(0);
        if (!OpenRegularFile(path, &openError).valid()) {
            info.error =
                Say(messages::Language::English, messages::MessageId::CannotOpen, {openError});
        } else {
            info.format = report::FormatOf(path);
            if (info.format.empty())
                info.error = NotADrawingOrFigureText();
        }
        if (info.error.empty())
            report::ReadFile(info);
        allComplete = allComplete && info.error.empty() && report::Summarize(info).report.complete;
        if (options.json)
            out << report::SummaryJson(info).dump(-1, ' ', false, json::error_handler_t::replace)
                << "\n";
        else
            PrintText(info, out);
    }
    return allComplete ? 0 : 1;
}

} // namespace torvane::cli
