// SPDX-License-Identifier: MIT
// The sections of a JWW header, read into the document in file order.
#pragma once

#include "document/Document.h"
#include "formats/archive/ArchiveReader.h"

namespace torvane::jww {

// Section 1: signature and version, then the memo.
void ReadSignatureAndVersion(archive::ArchiveReader& in, JwwDocument& doc);
void ReadMemo(archive::ArchiveReader& in, JwwDocument& doc);
// Sections 2 to 14, laid out for doc.header.version.
void ReadSettings(archive::ArchiveReader& in, JwwDocument& doc);
// Sections 15 (from 4.20 on) to 17.
void ReadTables(archive::ArchiveReader& in, JwwDocument& doc);

} // namespace torvane::jww
