// SPDX-License-Identifier: MIT
// The parts of a drawing's writing that the whole-document writer and the
// streaming one share.
#pragma once

#include "document/Document.h"
#include "formats/archive/ArchiveWriter.h"
#include "formats/jww/Jww.h"

#include <span>

namespace torvane::jww {

// The fixed tables must have their lengths before anything is written.
bool HasFixedTables(const JwwDocument& doc);

// The header and tables in the layout of `target`, up to the entities.
void WriteJwwHeader(archive::ArchiveWriter& out, const JwwDocument& doc, FormatVersion target);

// The image section of a version-7 drawing.
void WriteImageSection(archive::ArchiveWriter& out, std::span<const EmbeddedImageData> images);

} // namespace torvane::jww
