// SPDX-License-Identifier: MIT
#include "formats/archive/EntityReader.h"
#include "formats/archive/ReadRun.h"
#include "formats/jws/Jws.h"
#include "formats/jws/JwsLayout.h"

namespace torvane {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;

void ReadOpaque(ArchiveReader& in, OpaqueValue& value) {
    OpaqueValue read;
    in.bytes(read);
    value = read;
}

// Every field is assigned only once it was read whole, so a short file leaves
// the fields it did not reach cleared.
void ReadHeader(ArchiveReader& in, JwsDocument& doc) {
    JwsHeader& h = doc.header;
    try {
        std::array<char, kJwsSignatureSize> signature;
        in.bytes({reinterpret_cast<uint8_t*>(signature.data()), signature.size()});
        h.signature = signature;
        in.skip(jws::kFillerSize);
        h.version = FormatVersion{in.i32()};
        doc.report.progress = ReadProgress::Version;
        for (OpaqueValue& value : h.leading)
            ReadOpaque(in, value);
        for (LayerGroup& group : doc.layerGroups)
            group.scale = in.f64();
        for (int32_t& value : h.integers)
            value = in.i32();
        for (OpaqueValue& value : h.trailing)
            ReadOpaque(in, value);
    } catch (ArchiveError& e) {
        e.reason = messages::Message{messages::MessageId::InFigureHeader, {std::move(e.reason)}};
        throw;
    }
}

// The entity list and the block definitions share one class numbering, so a
// class introduced among the entities is referred to inside the definitions.
void ReadBody(ArchiveReader& in, JwsDocument& doc) {
    archive::ReaderClassTable classes(jws::kMaxClassNameLength);
    archive::ReadEntitiesAndBlocks(in, doc.header.version, doc.entities, doc.blockDefinitions,
                                   doc.header.entityCount, doc.header.blockDefinitionCount,
                                   classes);
}

} // namespace

bool ReadJwsFile(JwsDocument& doc, const std::filesystem::path& path,
                 const JwsReadOptions& options) {
    ClearDocument(doc);
    return archive::RunRead(
        path, doc.report,
        [&](ArchiveReader& in) {
            in.keepingCharacters(options.keepCharactersWithoutCp932);
            ReadHeader(in, doc);
            doc.report.progress = ReadProgress::Entities;
            ReadBody(in, doc);
        },
        options.opened);
}

} // namespace torvane
