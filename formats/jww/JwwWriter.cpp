// SPDX-License-Identifier: MIT
#include "formats/archive/EntityWriter.h"
#include "formats/archive/WriteRun.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwSectionWriters.h"

namespace torvane {

using archive::ArchiveWriter;

bool WriteJwwFile(const JwwDocument& doc, OutputFile& file, FormatVersion target,
                  messages::Message* failureReason, std::span<const EmbeddedImageData> images) {
    if (!jww::HasFixedTables(doc))
        return archive::WriteFailed(failureReason, {messages::MessageId::NoTables, {}});
    return archive::RunWriteInto(file, failureReason, [&](ArchiveWriter& out) {
        jww::WriteJwwHeader(out, doc, target);
        archive::WriterClassTable classes(target);
        archive::EntityWriteContext context{doc.header.version, target, classes};
        archive::WriteEntityList(out, doc.entities, context);
        archive::WriteBlockDefinitions(out, doc.blockDefinitions, context);
        if (target.hasImages())
            jww::WriteImageSection(out, images);
    });
}

bool WriteJwwFile(const JwwDocument& doc, const std::filesystem::path& path, FormatVersion target,
                  messages::Message* failureReason, std::span<const EmbeddedImageData> images) {
    OutputFile file(path);
    return WriteJwwFile(doc, file, target, failureReason, images) &&
           archive::CommitWrite(file, failureReason);
}

} // namespace torvane
