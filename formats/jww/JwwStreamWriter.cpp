// SPDX-License-Identifier: MIT
// The second pass of a conversion that does not hold the drawing: the body is
// read again from the source and each entity is written as soon as it is
// read, with the counts that the first pass found.
#include "formats/archive/EntityReader.h"
#include "formats/archive/EntityWriter.h"
#include "formats/archive/WriteRun.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwSectionWriters.h"

namespace torvane {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;
using archive::ArchiveWriter;
using archive::EntityWriteContext;
using archive::WriteError;

using messages::Message;
using messages::MessageId;

[[noreturn]] void SourceChanged(Message what) {
    throw WriteError{{MessageId::DrawingChanged, {std::move(what)}}};
}

// Writes every entity it receives and counts the objects written.
class EntityCopier final : public archive::EntitySink {
public:
    EntityCopier(ArchiveWriter& out, EntityWriteContext& context,
                 const ImageTextRewrite& rewriteImageText)
        : out_(out), context_(context), rewriteImageText_(rewriteImageText) {}

    void add(Line e) override { written_ += WriteEntity(out_, e, context_); }
    void add(Arc e) override { written_ += WriteEntity(out_, e, context_); }
    void add(Point e) override { written_ += WriteEntity(out_, e, context_); }
    void add(Text e) override {
        if (rewriteImageText_)
            e.text = rewriteImageText_(std::move(e.text));
        written_ += WriteEntity(out_, e, context_);
    }
    void add(Dimension e) override { written_ += WriteEntity(out_, e, context_); }
    void add(Solid e) override { written_ += WriteEntity(out_, e, context_); }
    void add(BlockInsert e) override { written_ += WriteEntity(out_, e, context_); }

    // Copies a list of `count` entities whose written count was given as `expected`.
    void copyList(ArchiveReader& in, FormatVersion version, uint32_t count, uint64_t expected,
                  archive::ReaderClassTable& classes) {
        written_ = 0;
        archive::ReadEntityList<archive::EntitySink>(in, version, count, *this, classes);
        if (written_ != expected)
            SourceChanged({MessageId::ChangedEntityList, {}});
    }

private:
    ArchiveWriter& out_;
    EntityWriteContext& context_;
    const ImageTextRewrite& rewriteImageText_;
    uint64_t written_ = 0;
};

void CopyBody(ArchiveReader& in, ArchiveWriter& out, const JwwDocument& doc,
              const JwwBodyTally& body, EntityCopier& copier, EntityWriteContext& context) {
    const FormatVersion version = doc.header.version;
    archive::ReaderClassTable classes;
    const uint32_t entityCount = in.count();
    if (entityCount != body.entities.size())
        SourceChanged({MessageId::ChangedEntityCount, {}});
    const uint32_t writtenCount = WrittenEntityCount(body.entities, context);
    out.count(writtenCount);
    copier.copyList(in, version, entityCount, writtenCount, classes);

    const uint32_t definitionCount = in.count();
    if (definitionCount != body.blockDefinitions.size())
        SourceChanged({MessageId::ChangedBlockDefinitionCount, {}});
    archive::WriteBlockDefinitionCount(out, definitionCount);
    BlockDefinitionFields def; // the entities go straight out
    for (uint32_t i = 0; i < definitionCount; ++i) {
        const uint32_t count = ReadBlockDefinitionHeader(in, version, i, def, classes);
        const EntityTally& tally = body.blockDefinitions[i].entities;
        if (count != tally.size())
            SourceChanged({MessageId::ChangedBlockEntityCount, {}});
        const uint32_t written = WrittenEntityCount(tally, context);
        archive::WriteBlockDefinitionHeader(out, def, written, context);
        copier.copyList(in, version, count, written, classes);
    }
}

} // namespace

Result<void> StreamJwwFile(const JwwDocument& doc, const JwwBodyTally& body,
                           const std::filesystem::path& source, OutputFile& file,
                           FormatVersion target, const ImageTextRewrite& rewriteImageText,
                           const OpenedFile* opened) {
    if (!jww::HasFixedTables(doc))
        return Fail({MessageId::NoTables, {}});
    Result<ArchiveReader> reader = ArchiveReader::Open(source, opened);
    if (!reader)
        return Fail({MessageId::CannotOpenAgain, {reader.error()}});
    ArchiveReader& in = *reader;
    return archive::RunWriteInto(file, [&](ArchiveWriter& out) {
        if (in.fileSize() != doc.report.fileSize)
            SourceChanged({MessageId::ChangedSize, {}});
        jww::WriteJwwHeader(out, doc, target);
        archive::WriterClassTable classes(target);
        EntityWriteContext context{doc.header.version, target, classes};
        EntityCopier copier(out, context, rewriteImageText);
        try {
            in.skip(body.entityListOffset);
            CopyBody(in, out, doc, body, copier, context);
        } catch (const ArchiveError& e) {
            SourceChanged({MessageId::StoppedAtByte, {e.reason, std::to_string(e.offset)}});
        }
        if (target.hasImages())
            jww::WriteImageSection(out, {});
    });
}

} // namespace torvane
