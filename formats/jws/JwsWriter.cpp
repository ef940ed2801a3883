// SPDX-License-Identifier: MIT
#include "formats/archive/ArchiveWriter.h"
#include "formats/archive/EntityWriter.h"
#include "formats/archive/WriteRun.h"
#include "formats/jws/Jws.h"
#include "formats/jws/JwsLayout.h"

namespace torvane {
namespace {

using archive::ArchiveWriter;

// Texts that still name an image by its temporary folder leave the figure as
// ordinary image texts: "^@BM%temp%" at the start becomes "^@BM".
std::string DropTemporaryImageMarker(std::string content) {
    constexpr std::string_view kBoundImagePrefix = "^@BM%temp%";
    constexpr std::string_view kImagePrefix = "^@BM";
    if (content.starts_with(kBoundImagePrefix))
        content.replace(0, kBoundImagePrefix.size(), kImagePrefix);
    return content;
}

// Fields go out in the order ReadHeader reads them. The signature is taken from the document, but
// the version field holds the written version rather than the one the document was read with.
void WriteHeader(ArchiveWriter& out, const JwsDocument& doc, FormatVersion written) {
    const JwsHeader& h = doc.header;
    out.bytes({reinterpret_cast<const uint8_t*>(h.signature.data()), h.signature.size()});
    // The reader skips these bytes. Writing exactly kFillerSize of them keeps the version at
    // kVersionOffset.
    for (size_t i = 0; i < jws::kFillerSize; ++i)
        out.u8(jws::kFillerByte);
    out.i32(written.number());
    for (const OpaqueValue& value : h.leading)
        out.bytes(value);
    for (const LayerGroup& group : doc.layerGroups)
        out.f64(group.scale);
    for (int32_t value : h.integers)
        out.i32(value);
    for (const OpaqueValue& value : h.trailing)
        out.bytes(value);
}

} // namespace

// For example, 2.00 gives 2.30, 3.00 gives 3.51 and 4.20 stays 4.20; any target above 2.30 other
// than 3.00 passes through.
FormatVersion WrittenJwsVersion(FormatVersion target) {
    if (target <= kVersion230)
        return kVersion230;
    if (target == kVersion300)
        return kVersion351;
    return target;
}

Result<void> WriteJwsFile(const JwsDocument& doc, OutputFile& file, FormatVersion target) {
    // The header holds one scale per layer group, with nothing that marks their number, so another
    // count would shift every later field. Such a document is refused before anything is written.
    if (doc.layerGroups.size() != kLayerGroupCount)
        return Fail({messages::MessageId::NoLayerGroups, {}});
    // This one value sets the header version, the class table and the entity context, so all parts
    // of the file agree.
    const FormatVersion written = WrittenJwsVersion(target);
    return archive::RunWriteInto(file, [&](ArchiveWriter& out) {
        WriteHeader(out, doc, written);
        archive::WriterClassTable classes(written);
        // Passing both the read and the written version lets the entity writer split dimensions
        // from 4.20 or later into parts when writing below 4.20.
        archive::EntityWriteContext context{doc.header.version, written, classes,
                                            DropTemporaryImageMarker};
        // The entity list and the block definitions share one class table, so tags in the
        // definitions can refer to classes introduced among the entities.
        archive::WriteEntityList(out, doc.entities, context);
        archive::WriteBlockDefinitions(out, doc.blockDefinitions, context);
    });
}

Result<void> WriteJwsFile(const JwsDocument& doc, const std::filesystem::path& path,
                          FormatVersion target) {
    Result<OutputFile> file = archive::CreateOutputFile(path);
    if (!file)
        return file.failure();
    // The file is committed only after the whole figure was written; a failed write returns before
    // CommitWrite.
    if (Result<void> written = WriteJwsFile(doc, *file, target); !written)
        return written;
    return archive::CommitWrite(*file);
}

} // namespace torvane
