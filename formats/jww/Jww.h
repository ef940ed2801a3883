// SPDX-License-Identifier: MIT
// JWW drawings: reading, probing and (for the conversion) writing.
#pragma once

#include "document/Document.h"
#include "document/EntityTally.h"
#include "files/OutputFile.h"
#include "files/RegularFile.h"
#include "messages/Result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

namespace archive {
class EntitySink;
class ReaderClassTable;
} // namespace archive

struct JwwReadOptions {
    bool extractImages = false; // write embedded images into the destination folder
    bool listImages = false;    // read the image list even when not extracting
    // The folder (ending with '/') that extracted images go to in place of
    // doc.images.destinationFolder, asked for when the first image is about
    // to be written, so that a drawing without images makes none; nullopt
    // when none can be made, which ends the read with ImageFolderError.
    std::function<std::optional<std::string>()> imageFolder;
    // Keep the characters of Unicode strings that CP932 lacks, as
    // text::Utf16ToCp932Keeping does, for a writer that can name them (DXF);
    // not in the names of embedded images.
    bool keepCharactersWithoutCp932 = false;
    // The file already open for reading: the read goes through its
    // descriptor in place of opening the path again.
    const OpenedFile* opened = nullptr;
};

// Leaves a read whose imageFolder could give no folder: no image of the
// drawing can be kept, so nothing of it is converted.
struct ImageFolderError {};

// Reads a whole drawing into `doc` (cleared first). True when every section was
// read; otherwise doc.report says where and why the read stopped, and the
// document keeps what was read in full.
bool ReadJwwFile(JwwDocument& doc, const std::filesystem::path& path,
                 const JwwReadOptions& options = {});

// What a first pass over a drawing keeps of its body in place of the
// entities and block definitions: where the body begins and how many of each
// kind it holds.
struct JwwBodyTally {
    uint64_t entityListOffset = 0;
    EntityTally entities;
    std::vector<BlockDefinitionTally> blockDefinitions;
};

// Reads a drawing as ReadJwwFile does, images included, but only counts the
// entities and block definitions into `body`: `doc` receives the header,
// tables, image list and report, and its entities and block definitions stay
// empty. The report is the one ReadJwwFile would give.
bool ScanJwwFile(JwwDocument& doc, JwwBodyTally& body, const std::filesystem::path& path,
                 const JwwReadOptions& options = {});

// Receives the entity list of a drawing as a scan reads it, each entity as
// soon as it is read, for a conversion that writes while it reads.
class JwwListCopier;

// ScanJwwFile that also hands the entity list to `copier`.
bool ScanJwwFile(JwwDocument& doc, JwwBodyTally& body, const std::filesystem::path& path,
                 const JwwReadOptions& options, JwwListCopier& copier);

// Reads a drawing as ReadJwwFile does, images included, but hands each
// entity of its list to `entities` as soon as it is read in place of keeping
// it; the block definitions are kept in doc.blockDefinitions. The entity
// list begins at `entityListOffset`, for a second read of it.
bool ReadJwwFileInto(JwwDocument& doc, archive::EntitySink& entities, uint64_t& entityListOffset,
                     const std::filesystem::path& path, const JwwReadOptions& options = {});

// Rewrites the content of an image text on its way out.
using ImageTextRewrite = std::function<std::string(std::string)>;

// Writes the drawing that ScanJwwFile read completely into `doc` and `body`
// as a drawing of `target`, reading its entities and block definitions
// from `source` a second time and writing each one as soon as it is read:
// the same bytes as WriteJwwFile of the whole document, with `rewriteImageText`
// applied to the content of every text entity first (not to dimension texts).
// Fails with the reason, and nothing complete in `file`, when the source no
// longer holds what the first pass found.
// `opened`, when given, is `source` already open: the read goes through it.
Result<void> StreamJwwFile(const JwwDocument& doc, const JwwBodyTally& body,
                           const std::filesystem::path& source, OutputFile& file,
                           FormatVersion target, const ImageTextRewrite& rewriteImageText,
                           const OpenedFile* opened = nullptr);

// How CopyJwwFile writes what it reads.
struct JwwCopyOptions {
    FormatVersion target;
    ImageTextRewrite rewriteImageText;
    // Called, when given, once the header and tables are read, before
    // anything is written: false leaves the copy a scan that writes nothing.
    // It may repair the tables that the header is written from.
    std::function<bool(JwwDocument&)> beforeWriting;
    // Called, when given, once the entity list is written and the scan is
    // complete, before the block definitions (written only once the scan
    // has counted them) are read from the source a second time, when there
    // are any.
    std::function<void()> beforeSecondRead;
};

// What CopyJwwFile did.
struct JwwCopy {
    bool complete = false; // the read, as ScanJwwFile answers
    bool written = false;  // `file` holds the whole drawing, as StreamJwwFile writes it
};

// ScanJwwFile of `source` that writes the drawing into `file` as it reads
// it: the bytes StreamJwwFile would write after the scan, without reading
// the entity list twice. Nothing is complete in `file` when the read is not,
// when a write fails, when `beforeWriting` declines or when the entity
// count's room does not fit the count written; `doc` and `body` are then
// still those of the scan, for StreamJwwFile (which reports a failing
// write).
JwwCopy CopyJwwFile(JwwDocument& doc, JwwBodyTally& body, const std::filesystem::path& source,
                    OutputFile& file, const JwwReadOptions& read, const JwwCopyOptions& copy);

// True when the file begins with the signature "JwwData.".
bool IsJwwFile(const std::filesystem::path& path);
// True when `start`, the first bytes of a file, begins with it.
bool HasJwwSignature(std::string_view start);

// Reads the header up to its print options into `doc` (cleared first): true
// when all of it is there; then signature, version and memo hold the file's.
bool ProbeJww(JwwDocument& doc, const std::filesystem::path& path);

// Image data for the image section of a version-7 file written by tests.
struct EmbeddedImageData {
    std::string name; // CP932
    std::vector<uint8_t> bytes;
};

// Writes the document as a drawing of `target` (one of kTargetVersions, or
// 7.00, whose image section is written from `images`). The file appears under `path`
// only when complete; on failure nothing is left, and the failure says why.
// The document is not changed.
Result<void> WriteJwwFile(const JwwDocument& doc, const std::filesystem::path& path,
                          FormatVersion target, std::span<const EmbeddedImageData> images = {});

// The same into an open output file, which the caller commits: the file is
// complete when this succeeds.
Result<void> WriteJwwFile(const JwwDocument& doc, OutputFile& file, FormatVersion target,
                          std::span<const EmbeddedImageData> images = {});

} // namespace torvane
