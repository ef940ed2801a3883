// SPDX-License-Identifier: MIT
// JWS figures: reading, probing and (for the conversion) writing.
#pragma once

#include "document/JwsDocument.h"
#include "files/OutputFile.h"
#include "files/RegularFile.h"
#include "messages/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace torvane {

struct JwsReadOptions {
    // As JwwReadOptions::keepCharactersWithoutCp932.
    bool keepCharactersWithoutCp932 = false;
    // As JwwReadOptions::opened.
    const OpenedFile* opened = nullptr;
};

// Reads a whole figure into `doc` (cleared first), whatever its signature and
// version. True when the file was read to the end of its block definitions;
// otherwise doc.report says where and why the read stopped, and the document
// keeps what was read in full.
bool ReadJwsFile(JwsDocument& doc, const std::filesystem::path& path,
                 const JwsReadOptions& options = {});

// Writes the document as a figure of `target`: a target of 2.30 or less is
// written as 2.30, and 3.00 as 3.51 (a figure is never written as 3.00). The
// file appears under `path` only when complete; on failure nothing is left
// and the failure says why. The document is not changed.
Result<void> WriteJwsFile(const JwsDocument& doc, const std::filesystem::path& path,
                          FormatVersion target);

// The same into an open output file, which the caller commits: the file is
// complete when this succeeds.
Result<void> WriteJwsFile(const JwsDocument& doc, OutputFile& file, FormatVersion target);

// True when the file begins with the signature "JwsData".
bool IsJwsFile(const std::filesystem::path& path);
// True when `start`, the first bytes of a file, begins with it.
bool HasJwsSignature(std::string_view start);

// True when the file begins with "JwsData" and holds its header as far as the
// two leading values. Fills only the version and the leading values of
// doc.header (the version even when the leading values are missing); the
// rest of the document is not touched.
bool ProbeJws(JwsDocument& doc, const std::filesystem::path& path);

// Version written for a target version.
FormatVersion WrittenJwsVersion(FormatVersion target);

} // namespace torvane
