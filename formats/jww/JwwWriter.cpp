// SPDX-License-Identifier: MIT
#include "formats/archive/EntityWriter.h"
#include "formats/archive/WriteRun.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwSectionWriters.h"

namespace torvane {

using archive::ArchiveWriter;

bool WriteJwwFile(const JwwDocument& doc, OutputFile& file, int32_t targetVersion,
                  std::string* failureReason, std::span<const EmbeddedImageData> images) {
    if (!jww::HasFixedTables(doc))
        return archive::WriteFailed(failureReason, "the document has no tables (was it cleared?)");
    return archive::RunWriteInto(file, failureReason, [&](ArchiveWriter& out) {
        jww::WriteJwwHeader(out, doc, targetVersion);
        archive::WriterClassTable classes(static_cast<uint16_t>(targetVersion));
        archive::EntityWriteContext context{doc.header.version, targetVersion, classes};
        archive::WriteEntityList(out, doc.entities, context);
        archive::WriteBlockDefinitions(out, doc.blockDefinitions, context);
        if (targetVersion >= 700)
            jww::WriteImageSection(out, images);
    });
}

bool WriteJwwFile(const JwwDocument& doc, const std::filesystem::path& path, int32_t targetVersion,
                  std::string* failureReason, std::span<const EmbeddedImageData> images) {
    OutputFile file(path);
    return WriteJwwFile(doc, file, targetVersion, failureReason, images) &&
           archive::CommitWrite(file, failureReason);
}

} // namespace torvane
