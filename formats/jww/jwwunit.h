// JWW drawings: reading, probing and (for the conversion) writing.
#pragma once

#include "core/Document.h"

#include <filesystem>

namespace torvane {

struct JwwReadOptions {
    bool extractImages = false; // write embedded images into the destination folder
    bool listImages = false;    // read the image list even when not extracting
};

// Reads a whole drawing into `doc` (cleared first). True when every section was
// read; otherwise doc.report says where and why the read stopped, and the
// document keeps what was read in full.
bool ReadJwwFile(JwwDocument& doc, const std::filesystem::path& path,
                 const JwwReadOptions& options = {});

// True when the file begins with the signature "JwwData.".
bool IsJwwFile(const std::filesystem::path& path);

// Reads the header up to its print options into `doc` (cleared first): true
// when all of it is there; then signature, version and memo hold the file's.
bool ProbeJww(JwwDocument& doc, const std::filesystem::path& path);

// Version-dependent sizes of the header.
int ShadowSectionSize(int32_t version);
int MarkJumpSectionSize(int32_t version);
int PrintOptionSectionSize(int32_t version);

} // namespace torvane
