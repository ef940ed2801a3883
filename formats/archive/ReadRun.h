// SPDX-License-Identifier: MIT
// The frame of every whole-file read: open, read, and record in the report
// whether the read completed, or where and why it stopped.
#pragma once

#include "document/Document.h"
#include "formats/archive/ArchiveReader.h"

#include <filesystem>
#include <new>

namespace torvane::archive {

// `opened`, when given, is `path` already open: the read goes through it.
template <class ReadFn>
bool RunRead(const std::filesystem::path& path, ReadReport& report, ReadFn&& read,
             const OpenedFile* opened = nullptr) {
    Result<ArchiveReader> reader = ArchiveReader::Open(path, opened);
    if (!reader) {
        report.reason = {messages::MessageId::CannotOpen, {reader.error()}};
        return false;
    }
    ArchiveReader& in = *reader;
    report.progress = ReadProgress::Opened;
    report.fileSize = in.fileSize();
    try {
        read(in);
        report.complete = true;
    } catch (const ArchiveError& e) {
        report.stopOffset = e.offset;
        report.reason = e.reason;
    } catch (const std::bad_alloc&) {
        report.stopOffset = in.offset();
        report.reason = {messages::MessageId::OutOfMemory, {}};
    }
    report.bytesRead = in.offset();
    report.unicodeStrings = in.unicodeStrings();
    report.replacedCharacters = in.replacedCharacters();
    return report.complete;
}

} // namespace torvane::archive
