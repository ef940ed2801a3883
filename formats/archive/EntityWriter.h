// SPDX-License-Identifier: MIT
// Writing of the entity lists and block definitions that JWW drawings and JWS
// figures share, laid out for a target version.
#pragma once

#include "document/Document.h"
#include "document/EntityTally.h"
#include "formats/archive/ArchiveWriter.h"

#include <string>
#include <vector>

namespace torvane::archive {

// Turns the cleaned content of a text entity into the content written.
using TextContentRewrite = std::string (*)(std::string cleaned);

// What the body of a file is written from and for.
struct EntityWriteContext {
    FormatVersion sourceVersion; // version the document was read from
    FormatVersion targetVersion;
    WriterClassTable& classes;
    // Applied to text entities only, never to the texts of dimensions; null
    // writes the cleaned content as it is.
    TextContentRewrite rewriteTextContent = nullptr;
};

// Number of objects that `store` becomes: below 4.20 an SXF dimension of a
// drawing from 4.20 or later is followed by its six parts as entities.
uint32_t WrittenEntityCount(const EntityStore& store, const EntityWriteContext& context);
// The same for a list that was counted, not kept.
uint32_t WrittenEntityCount(const EntityTally& tally, const EntityWriteContext& context);

// One entity with its tag (a dimension with its parts where they are written
// on their own); returns the number of objects written.
uint32_t WriteEntity(ArchiveWriter& out, const Line& e, EntityWriteContext& context);
uint32_t WriteEntity(ArchiveWriter& out, const Arc& e, EntityWriteContext& context);
uint32_t WriteEntity(ArchiveWriter& out, const Point& e, EntityWriteContext& context);
uint32_t WriteEntity(ArchiveWriter& out, const Text& e, EntityWriteContext& context);
uint32_t WriteEntity(ArchiveWriter& out, const Dimension& e, EntityWriteContext& context);
uint32_t WriteEntity(ArchiveWriter& out, const Solid& e, EntityWriteContext& context);
uint32_t WriteEntity(ArchiveWriter& out, const BlockInsert& e, EntityWriteContext& context);

// The entity count, then every entity with its tag.
void WriteEntityList(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context);

// The block-definition count.
void WriteBlockDefinitionCount(ArchiveWriter& out, size_t count);
// A definition's tag and fields, up to its entity count, which is given: the
// number of objects its entities become.
void WriteBlockDefinitionHeader(ArchiveWriter& out, const BlockDefinitionFields& def,
                                uint32_t writtenEntityCount, EntityWriteContext& context);

// The block-definition count, then every definition with its entities.
void WriteBlockDefinitions(ArchiveWriter& out, const std::vector<BlockDefinition>& defs,
                           EntityWriteContext& context);

} // namespace torvane::archive
