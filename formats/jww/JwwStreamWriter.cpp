// SPDX-License-Identifier: MIT
// The second pass of a conversion that does not hold the drawing: the body is
// read again from the source and each entity is written as soon as it is
// read, with the counts that the first pass found.
#include "formats/archive/EntityReader.h"
#include "formats/archive/EntityWriter.h"
#include "formats/archive/WriteRun.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwListCopier.h"
#include "formats/jww/JwwSectionWriters.h"

#include <optional>

namespace torvane {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;
using archive::ArchiveWriter;
using archive::EntityWriteContext;
using archive::WriteError;

using messages::Message;
using messages::MessageId;

// Every mismatch with the first pass ends the write here: a WriteError of DrawingChanged that
// carries the specific reason as its argument.
[[noreturn]] void SourceChanged(Message what) {
    throw WriteError{{MessageId::DrawingChanged, {std::move(what)}}};
}

// Writes every entity it receives and counts the objects written.
class EntityCopier final : public archive::EntitySink {
public:
    // The rewrite is held by reference and must outlive the copier. An empty function leaves text
    // unchanged.
    EntityCopier(ArchiveWriter& out, EntityWriteContext& context,
                 const ImageTextRewrite& rewriteImageText)
        : out_(out), context_(context), rewriteImageText_(rewriteImageText) {}

    // WriteEntity returns how many objects it wrote, so written_ grows by that number, not by one.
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

    uint64_t written() const { return written_; }

    // Copies a list of `count` entities whose written count was given as `expected`.
    void copyList(ArchiveReader& in, FormatVersion version, uint32_t count, uint64_t expected,
                  archive::ReaderClassTable& classes) {
        // The count is reset for each list, since one copier serves the body and then each block
        // definition. The expected number was already written as the list's count, so a difference
        // means the source now reads differently and the output would not match that count.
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

// The block definitions, from their count on, read with `classes`.
void CopyBlockDefinitions(ArchiveReader& in, ArchiveWriter& out, const JwwDocument& doc,
                          const JwwBodyTally& body, EntityCopier& copier,
                          EntityWriteContext& context, archive::ReaderClassTable& classes) {
    const FormatVersion version = doc.header.version;
    const uint32_t definitionCount = in.count();
    // Each part is compared with the first pass's tally before anything of it is written.
    if (definitionCount != body.blockDefinitions.size())
        SourceChanged({MessageId::ChangedBlockDefinitionCount, {}});
    archive::WriteBlockDefinitionCount(out, definitionCount);
    BlockDefinitionFields def; // the entities go straight out
    for (uint32_t i = 0; i < definitionCount; ++i) {
        const uint32_t count = ReadBlockDefinitionHeader(in, version, i, def, classes);
        const EntityTally& tally = body.blockDefinitions[i].entities;
        if (count != tally.size())
            SourceChanged({MessageId::ChangedBlockEntityCount, {}});
        // The header carries the number of objects to be written, which can differ from the number
        // read. It is computed from the tally before copying, and copyList then checks it.
        const uint32_t written = WrittenEntityCount(tally, context);
        archive::WriteBlockDefinitionHeader(out, def, written, context);
        copier.copyList(in, version, count, written, classes);
    }
}

void CopyBody(ArchiveReader& in, ArchiveWriter& out, const JwwDocument& doc,
              const JwwBodyTally& body, EntityCopier& copier, EntityWriteContext& context) {
    // One reader class table serves the entity list and then the block definitions, in the order
    // the file holds them.
    archive::ReaderClassTable classes;
    const uint32_t entityCount = in.count();
    if (entityCount != body.entities.size())
        SourceChanged({MessageId::ChangedEntityCount, {}});
    const uint32_t writtenCount = WrittenEntityCount(body.entities, context);
    out.count(writtenCount);
    copier.copyList(in, doc.header.version, entityCount, writtenCount, classes);
    CopyBlockDefinitions(in, out, doc, body, copier, context, classes);
}

// Writes the header and the entity list while a scan reads them. A write
// that fails stops the writing, not the scan.
class ListWriter final : public JwwListCopier {
public:
    // classes_ is built for the target. The write context that refers to it is created only when
    // writing starts.
    ListWriter(ArchiveWriter& out, const JwwCopyOptions& options)
        : out_(out), options_(options), classes_(options.target) {}

    void beginEntityList(JwwDocument& doc, uint32_t count) override {
        // Writing starts only if the beforeWriting hook, when set, accepts the scanned document
        // and every table has its fixed length. Otherwise the scan goes on with nothing written.
        if ((options_.beforeWriting && !options_.beforeWriting(doc)) || !jww::HasFixedTables(doc))
            return;
        context_.emplace(EntityWriteContext{doc.header.version, options_.target, classes_});
        writing_ = true;
        guarded([&] {
            jww::WriteJwwHeader(out_, doc, options_.target);
            // The count goes out as read and its position is kept, so finishEntityList can patch
            // it once dimensions have been expanded.
            countAt_ = out_.written();
            readCount_ = count;
            out_.count(count);
        });
    }
    void endEntityList(uint64_t offset, const archive::ReaderClassTable& classes) override {
        // This keeps where the block definitions begin and a copy of the reader's class table, so
        // the second read can resume there with them.
        definitionsAt_ = offset;
        readerClasses_.emplace(classes);
    }

    void add(Line e) override { write(e); }
    void add(Arc e) override { write(e); }
    void add(Point e) override { write(e); }
    void add(Text e) override {
        // Text is rewritten only while writing is on.
        if (writing_ && options_.rewriteImageText)
            e.text = options_.rewriteImageText(std::move(e.text));
        write(e);
    }
    void add(Dimension e) override { write(e); }
    void add(Solid e) override { write(e); }
    void add(BlockInsert e) override { write(e); }

    bool writing() const { return writing_; }
    // The list's count as written, made that of the entities written
    // (dimensions written as several); false when it does not fit its room.
    bool finishEntityList() {
        // For example, if 10 entities are read and two are dimensions written as three objects
        // each, written_ is 14. The count at countAt_ then changes from 10 to 14 when countFits
        // allows it.
        if (written_ > UINT32_MAX)
            return false;
        const auto written = static_cast<uint32_t>(written_);
        if (written == readCount_)
            return true;
        if (!ArchiveWriter::countFits(readCount_, written))
            return false;
        out_.overwriteCount(countAt_, written);
        return true;
    }
    uint64_t definitionsAt() const { return definitionsAt_; }
    // These dereference optionals that endEntityList and beginEntityList fill, so call them only
    // after a scan that wrote.
    archive::ReaderClassTable& readerClasses() { return *readerClasses_; }
    EntityWriteContext& context() { return *context_; }

private:
    template <class Entity> void write(const Entity& e) {
        // After a failure writing_ stays false, so later entities are dropped while the scan runs
        // on.
        if (writing_)
            guarded([&] { written_ += archive::WriteEntity(out_, e, *context_); });
    }
    template <class Fn> void guarded(Fn&& write) {
        try {
            write();
        } catch (const WriteError&) {
            // The output stays partial, and CopyJwwFile sees writing() as false and gives up.
            writing_ = false;
        }
    }

    ArchiveWriter& out_;
    const JwwCopyOptions& options_;
    archive::WriterClassTable classes_;
    std::optional<EntityWriteContext> context_;
    bool writing_ = false;
    uint64_t written_ = 0; // objects written: a dimension may take several
    uint64_t countAt_ = 0;
    uint32_t readCount_ = 0;
    uint64_t definitionsAt_ = 0;
    std::optional<archive::ReaderClassTable> readerClasses_;
};

} // namespace

Result<void> StreamJwwFile(const JwwDocument& doc, const JwwBodyTally& body,
                           const std::filesystem::path& source, OutputFile& file,
                           FormatVersion target, const ImageTextRewrite& rewriteImageText,
                           const OpenedFile* opened) {
    // The tables are checked before the source is reopened, so a document that cannot be written
    // fails without any output.
    if (!jww::HasFixedTables(doc))
        return Fail({MessageId::NoTables, {}});
    Result<ArchiveReader> reader = ArchiveReader::Open(source, opened);
    if (!reader)
        return Fail({MessageId::CannotOpenAgain, {reader.error()}});
    ArchiveReader& in = *reader;
    return archive::RunWriteInto(file, [&](ArchiveWriter& out) {
        // A size that differs from the first pass's report means the file changed between passes.
        if (in.fileSize() != doc.report.fileSize)
            SourceChanged({MessageId::ChangedSize, {}});
        jww::WriteJwwHeader(out, doc, target);
        archive::WriterClassTable classes(target);
        EntityWriteContext context{doc.header.version, target, classes};
        EntityCopier copier(out, context, rewriteImageText);
        // The first pass read these same bytes, so any read error now is reported as a changed
        // drawing, with its reason and byte offset.
        try {
            in.skip(body.entityListOffset);
            CopyBody(in, out, doc, body, copier, context);
        } catch (const ArchiveError& e) {
            SourceChanged({MessageId::StoppedAtByte, {e.reason, std::to_string(e.offset)}});
        }
        // Entities are copied but images are not, so a target with an image section gets an empty
        // one.
        if (target.hasImages())
            jww::WriteImageSection(out, {});
    });
}

JwwCopy CopyJwwFile(JwwDocument& doc, JwwBodyTally& body, const std::filesystem::path& source,
                    OutputFile& file, const JwwReadOptions& read, const JwwCopyOptions& copy) {
    // result.written becomes true only after the flush. Each exception caught below leaves it
    // false.
    JwwCopy result;
    try {
        ArchiveWriter out(file);
        ListWriter writer(out, copy);
        result.complete = ScanJwwFile(doc, body, source, read, writer);
        // The attempt stops if the scan was incomplete, if writing never started or stopped, or if
        // the patched count does not fit.
        if (!result.complete || !writer.writing() || !writer.finishEntityList())
            return result;
        if (copy.beforeSecondRead)
            copy.beforeSecondRead();
        // With no definitions the source need not be reopened, and a zero count is written
        // directly.
        if (body.blockDefinitions.empty()) {
            archive::WriteBlockDefinitionCount(out, 0);
        } else {
            Result<ArchiveReader> reader = ArchiveReader::Open(source, read.opened);
            if (!reader)
                return result;
            // Reading resumes at the offset endEntityList kept, with the scan's write context and
            // reader class table.
            reader->skip(writer.definitionsAt());
            EntityCopier copier(out, writer.context(), copy.rewriteImageText);
            CopyBlockDefinitions(*reader, out, doc, body, copier, writer.context(),
                                 writer.readerClasses());
        }
        if (copy.target.hasImages())
            jww::WriteImageSection(out, {});
        out.flush();
        result.written = true;
    } catch (const WriteError&) {
        // The second pass writes it again and says why it fails.
    } catch (const ArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    return result;
}

} // namespace torvane
