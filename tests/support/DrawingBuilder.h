// SPDX-License-Identifier: MIT
// Builds the bytes of a JWW drawing of any version from 2.20 to 7.00, written
// from the file format's description and not from the reader, so that tests
// check the reader against an independent writer. Hooks produce damaged files.
//
// Entities of the drawing's own list are encoded as they are added, straight
// into one growing byte vector, so that very large drawings cost no more than
// their bytes. Block definitions and images are encoded by build(), after the
// entity list, continuing the same class numbering.
#pragma once

#include "document/Document.h"
#include "support/ByteWriter.h"
#include "support/HeaderWriter.h"
#include "support/RecordWriter.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::testing {

struct EmbeddedImage {
    std::string name; // in the drawing's string mode (CP932, or UTF-8 in Unicode mode)
    std::vector<uint8_t> data;
    // Size written in place of data.size(); the data bytes follow whenever the
    // name is not empty and the written size is not 0, whatever their number.
    std::optional<int32_t> declaredSize;
};

// Where the parts of a built drawing begin.
struct DrawingLayout {
    size_t entityListOffset = 0;                // the entity count
    std::vector<size_t> entityOffsets;          // tag of each entity of the drawing's own list
    size_t blockListOffset = 0;                 // the block-definition count
    std::vector<size_t> blockDefinitionOffsets; // tag of each block definition
    size_t imageSectionOffset = 0;              // the image count; the end when there is none
    std::vector<size_t> imageOffsets;           // name of each image entry
    size_t size = 0;
};

class JwwBuilder {
public:
    // `version` is the format version times 100 (220 to 700). In Unicode mode
    // every string given to the builder is UTF-8 text; in ANSI mode its bytes
    // are written as they are.
    explicit JwwBuilder(int32_t version, StringMode strings = StringMode::Ansi);

    int32_t version() const { return format_.version; }
    StringMode stringMode() const { return format_.strings; }

    // Header and tables; free to change until build().
    JwwHeaderDescription header;

    // Entities of the drawing's own list, encoded at once.
    void add(const Line& e) { addEntity(e); }
    void add(const Arc& e) { addEntity(e); }
    void add(const Point& e) { addEntity(e); }
    void add(const Text& e) { addEntity(e); }
    void add(const Dimension& e) { addEntity(e); }
    void add(const Solid& e) { addEntity(e); }
    void add(const BlockInsert& e) { addEntity(e); }
    void addEntities(const EntityStore& store);
    size_t entityCount() const { return entityOffsets_.size(); }
    // Reserves room for this many more bytes of entities.
    void reserveEntityBytes(size_t bytes);

    // A new-class tag naming a class no reader knows, then `body`. It takes a
    // class index like any new class; it does not count as an entity.
    void addUnknownClass(std::string_view className, std::span<const uint8_t> body = {});
    // Bytes appended to the entity list as they are, counted as nothing.
    void addRawEntityBytes(std::span<const uint8_t> bytes);
    // References written from now on (block definitions included) use the
    // long tag form, which readers must accept for any index.
    void useLongClassReferences() { tags_.useLongReferences(true); }

    // Block definitions in list order, with their entities. A negative time
    // stamp gets the 8-byte extension that follows it in the file.
    void addBlockDefinition(BlockDefinition definition);
    // Images (version 7.00 and later only).
    void addImage(std::string name, std::vector<uint8_t> data);
    void addImage(EmbeddedImage image);

    // Damage: numbers written in place of the true counts.
    std::optional<uint32_t> entityCountOverride;
    std::optional<uint32_t> blockDefinitionCountOverride;
    std::optional<int32_t> imageCountOverride;
    // Bytes after the last section.
    std::vector<uint8_t> trailingBytes;

    // The whole file; `layout` receives where its parts begin.
    std::vector<uint8_t> build(DrawingLayout* layout = nullptr) const;

private:
    template <class Entity> void addEntity(const Entity& e) {
        entityOffsets_.push_back(entities_.size());
        WriteEntity(entities_, format_, tags_, e);
    }
    void writeBlockDefinitions(ByteWriter& out, ClassTagWriter& tags, DrawingLayout& layout) const;
    void writeImages(ByteWriter& out, DrawingLayout& layout) const;

    RecordFormat format_;
    ClassTagWriter tags_; // state after the entity list
    ByteWriter entities_;
    std::vector<size_t> entityOffsets_; // within entities_
    std::vector<BlockDefinition> blockDefinitions_;
    std::vector<EmbeddedImage> images_;
};

} // namespace torvane::testing
