// SPDX-License-Identifier: MIT
#include "formats/archive/EntityWriter.h"
#include "formats/archive/WriteRun.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwSectionWriters.h"

namespace torvane {

using archive::ArchiveWriter;

// This writes a document held in memory: the header, the entity list, the block definitions and,
// for targets with images, the given images. The counts come from the document itself, not from a
// tally.
Result<void> WriteJwwFile(const JwwDocument& doc, OutputFile& file, FormatVersion target,
                          std::span<const EmbeddedImageData> images) {
    if (!jww::HasFixedTables(doc))
        return Fail({messages::MessageId::NoTables, {}});
    return archive::RunWriteInto(file, [&](ArchiveWriter& out) {
        jww::WriteJwwHeader(out, doc, target);
        archive::WriterClassTable classes(target);
        archive::EntityWriteContext context{doc.header.version, target, classes};
        archive::WriteEntityList(out, doc.entities, context);
        archive::WriteBlockDefinitions(out, doc.blockDefinitions, context);
        if (target.hasImages())
            jww::WriteImageSection(out, images);
    });
}

// The output is committed only after the write succeeds. A failed write returns before
// CommitWrite.
Result<void> WriteJwwFile(const JwwDocument& doc, const std::filesystem::path& path,
                          FormatVersion target, std::span<const EmbeddedImageData> images) {
    Result<OutputFile> file = archive::CreateOutputFile(path);
    if (!file)
        return file.failure();
    if (Result<void> written = WriteJwwFile(doc, *file, target, images); !written)
        return written;
    return archive::CommitWrite(*file);
}

} // namespace torvane
