// SPDX-License-Identifier: MIT
#include "formats/archive/EntityReader.h"
#include "formats/archive/ReadRun.h"
#include "formats/jww/ImageFileName.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwHeaderReader.h"
#include "formats/jww/JwwListCopier.h"

#include "files/FileDescriptor.h"
#include "files/InterruptCleanup.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace torvane {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;

constexpr FormatVersion kOldestReadableVersion = kVersion220;
constexpr size_t kImageCopyBuffer = 64 * 1024;
// An image entry takes at least its name's length byte and its size.
constexpr uint64_t kMinImageEntrySize = 1 + 4;

// An image file being extracted; removed unless finished.
class ImageFile {
public:
    explicit ImageFile(std::string path) : path_(std::move(path)), file_(Create(path_)) {}

    bool ok() const { return file_.valid(); }
    bool write(std::span<const uint8_t> data) { return WriteAll(file_.get(), data); }
    // Closes the file; false when the close reports a failed write.
    bool close() { return file_.close(); }

    // Made inside the staging folder, which the interrupt cleanup removes
    // with what it holds.
    static FileDescriptor Create(const std::string& path) {
        const CreatingTemporary creating;
        return FileDescriptor(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    }

    void discard() {
        file_.reset();
        ::unlink(path_.c_str());
    }

private:
    std::string path_;
    FileDescriptor file_;
};

// Copies `size` bytes of image data into `path`. A failing file loses only
// this image: the rest of its bytes are passed over and the read goes on.
// The end of the drawing inside the data leaves the bytes that were there.
void ExtractImage(ArchiveReader& in, const std::string& path, uint32_t size,
                  std::vector<uint8_t>& buffer) {
    ImageFile file(path);
    uint64_t left = size;
    bool writing = file.ok();
    while (left > 0) {
        size_t piece = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        uint64_t start = in.offset();
        if (piece > in.remaining()) {
            // Keep what the drawing still holds before stopping.
            piece = static_cast<size_t>(in.remaining());
            if (piece == 0)
                in.fail(start, {messages::MessageId::UnexpectedEnd, {}});
        }
        in.bytes({buffer.data(), piece});
        left -= piece;
        if (writing && !file.write({buffer.data(), piece})) {
            file.discard();
            writing = false;
        }
    }
    if (writing && !file.close())
        file.discard();
}

// `held` is what the read holds in memory before the image list.
void ReadImageSection(ArchiveReader& in, JwwDocument& doc, const JwwReadOptions& options,
                      uint64_t held) {
    doc.images.entries.clear();
    if (!options.extractImages && !options.listImages)
        return;
    int32_t count = in.i32();
    if (count <= 0)
        return;
    // Entries beyond what the file can hold are never reached, and a list
    // of tiny entries must not take more memory than a read may hold.
    const uint64_t fitting = in.remaining() / kMinImageEntrySize;
    const uint64_t limit = archive::ReadMemoryLimit(in.fileSize());
    const uint64_t affordable = (limit > held ? limit - held : 0) / sizeof(EmbeddedImageEntry);
    const uint64_t reachable = std::min<uint64_t>(static_cast<uint64_t>(count), fitting);
    const uint64_t kept = std::min(reachable, affordable);
    doc.images.entries.resize(static_cast<size_t>(kept));
    uint64_t namesHeld = 0;
    auto needsTooMuchMemory = [&](uint64_t at) {
        in.fail(at, {messages::MessageId::ImageListTooLarge, {std::to_string(in.fileSize())}});
    };

    std::optional<std::string> folder;
    auto imageFolder = [&]() -> const std::string& {
        if (!folder) {
            folder = options.imageFolder ? options.imageFolder() : doc.images.destinationFolder;
            if (!folder)
                throw ImageFolderError{};
        }
        return *folder;
    };

    std::vector<uint8_t> buffer(kImageCopyBuffer);
    EmbeddedImageEntry beyondEnd; // receives the entry that the file ends in
    for (int32_t i = 0; i < count; ++i) {
        EmbeddedImageEntry& entry =
            static_cast<size_t>(i) < doc.images.entries.size() ? doc.images.entries[i] : beyondEnd;
        try {
            const uint64_t nameOffset = in.offset();
            if (static_cast<uint64_t>(i) >= kept && kept < reachable)
                needsTooMuchMemory(nameOffset);
            entry.name = in.string();
            namesHeld += archive::StringHeapBytes(entry.name);
            if (held + kept * sizeof(EmbeddedImageEntry) + namesHeld > limit)
                needsTooMuchMemory(nameOffset);
            uint64_t sizeOffset = in.offset();
            entry.size = in.i32();
            if (entry.name.empty() || entry.size == 0)
                continue;
            if (entry.size < 0)
                in.fail(sizeOffset,
                        {messages::MessageId::NegativeImageSize, {std::to_string(entry.size)}});
            std::optional<std::string> fileName;
            if (options.extractImages)
                fileName = jww::WritableImageFileName(entry.name);
            if (fileName)
                ExtractImage(in, imageFolder() + *fileName, static_cast<uint32_t>(entry.size),
                             buffer);
            else
                in.skip(static_cast<uint32_t>(entry.size));
        } catch (ArchiveError& e) {
            e.reason = messages::Message{
                messages::MessageId::InEmbeddedImage,
                {std::move(e.reason), std::to_string(i + 1), std::to_string(count)}};
            throw;
        }
    }
}

// The images after the block definitions, `held` being what the read
// holds. The images' names are files' names: their characters without CP932
// forms are never kept.
void ReadRestOfBody(ArchiveReader& in, JwwDocument& doc, const JwwReadOptions& options,
                    uint64_t held) {
    in.keepingCharacters(false);
    if (doc.header.version.hasImages())
        ReadImageSection(in, doc, options, held);
}

// The entities and block definitions into `entities` and `defs` (the
// document's, or tallies), then the images.
template <class Store, class Definition>
void ReadBody(ArchiveReader& in, JwwDocument& doc, const JwwReadOptions& options, Store& entities,
              std::vector<Definition>& defs) {
    archive::ReaderClassTable classes;
    const uint64_t held = archive::ReadEntitiesAndBlocks(in, doc.header.version, entities, defs,
                                                         doc.header.entityCount,
                                                         doc.header.blockDefinitionCount, classes);
    ReadRestOfBody(in, doc, options, held);
}

uint32_t ReadEntityCount(ArchiveReader& in) {
    try {
        return in.count();
    } catch (ArchiveError& e) {
        e.reason = messages::Message{messages::MessageId::InEntityCount, {std::move(e.reason)}};
        throw;
    }
}

// Counts each entity into `tally` and hands it on to `next`.
class TallyingSink final : public archive::EntitySink {
public:
    TallyingSink(EntityTally& tally, archive::EntitySink& next) : tally_(tally), next_(next) {}

    void add(Line e) override { pass(e); }
    void add(Arc e) override { pass(e); }
    void add(Point e) override { pass(e); }
    void add(Text e) override { pass(e); }
    void add(Dimension e) override { pass(e); }
    void add(Solid e) override { pass(e); }
    void add(BlockInsert e) override { pass(e); }

private:
    template <class Entity> void pass(Entity& e) {
        tally_.add(e);
        next_.add(std::move(e));
    }

    EntityTally& tally_;
    archive::EntitySink& next_;
};

// The header and tables; then `readBody` reads the rest.
template <class ReadBodyFn>
bool ReadDrawing(JwwDocument& doc, const std::filesystem::path& path, const JwwReadOptions& options,
                 ReadBodyFn&& readBody) {
    ClearDocument(doc);
    return archive::RunRead(
        path, doc.report,
        [&](ArchiveReader& in) {
            in.keepingCharacters(options.keepCharactersWithoutCp932);
            jww::ReadSignatureAndVersion(in, doc);
            doc.report.progress = ReadProgress::Version;
            if (doc.header.version < kOldestReadableVersion)
                in.fail(8, {messages::MessageId::VersionTooOld,
                            {std::to_string(doc.header.version.number()),
                             kOldestReadableVersion.text()}});
            jww::ReadMemo(in, doc);
            jww::ReadSettings(in, doc);
            jww::ReadTables(in, doc);
            doc.report.progress = ReadProgress::Entities;
            readBody(in);
        },
        options.opened);
}

} // namespace

bool ReadJwwFile(JwwDocument& doc, const std::filesystem::path& path,
                 const JwwReadOptions& options) {
    return ReadDrawing(doc, path, options, [&](ArchiveReader& in) {
        ReadBody(in, doc, options, doc.entities, doc.blockDefinitions);
    });
}

bool ScanJwwFile(JwwDocument& doc, JwwBodyTally& body, const std::filesystem::path& path,
                 const JwwReadOptions& options) {
    body = JwwBodyTally{};
    return ReadDrawing(doc, path, options, [&](ArchiveReader& in) {
        body.entityListOffset = in.offset();
        ReadBody(in, doc, options, body.entities, body.blockDefinitions);
    });
}

bool ScanJwwFile(JwwDocument& doc, JwwBodyTally& body, const std::filesystem::path& path,
                 const JwwReadOptions& options, JwwListCopier& copier) {
    body = JwwBodyTally{};
    return ReadDrawing(doc, path, options, [&](ArchiveReader& in) {
        body.entityListOffset = in.offset();
        const FormatVersion version = doc.header.version;
        archive::ReaderClassTable classes;
        const uint32_t count = ReadEntityCount(in);
        doc.header.entityCount = static_cast<int32_t>(count);
        copier.beginEntityList(doc, count);
        TallyingSink entities(body.entities, copier);
        archive::ReadEntityList<archive::EntitySink>(in, version, count, entities, classes);
        copier.endEntityList(in.offset(), classes);
        const uint64_t held = archive::ReadBlockDefinitions(in, version, body.blockDefinitions,
                                                            doc.header.blockDefinitionCount,
                                                            classes, body.entities.heapBytes());
        ReadRestOfBody(in, doc, options, held);
    });
}

bool ReadJwwFileInto(JwwDocument& doc, archive::EntitySink& entities, uint64_t& entityListOffset,
                     const std::filesystem::path& path, const JwwReadOptions& options) {
    entityListOffset = 0;
    return ReadDrawing(doc, path, options, [&](ArchiveReader& in) {
        entityListOffset = in.offset();
        const FormatVersion version = doc.header.version;
        archive::ReaderClassTable classes;
        const uint32_t count = ReadEntityCount(in);
        doc.header.entityCount = static_cast<int32_t>(count);
        archive::ReadEntityList(in, version, count, entities, classes);
        const uint64_t held = archive::ReadBlockDefinitions(
            in, version, doc.blockDefinitions, doc.header.blockDefinitionCount, classes);
        ReadRestOfBody(in, doc, options, held);
    });
}

} // namespace torvane
