// SPDX-License-Identifier: MIT
// Builds the bytes of a JWS figure of any version, with ANSI or Unicode
// strings, written from the file format's description and not from the
// reader, so that tests check the reader against an independent writer.
//
// Entities of the figure's own list are encoded as they are added; block
// definitions are encoded by build(), continuing the same class numbering.
#pragma once

#include "document/JwsDocument.h"
#include "support/ByteWriter.h"
#include "support/RecordWriter.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::testing {

// What the 452-byte header holds.
struct JwsHeaderDescription {
    std::string signature = "JwsData"; // written as its bytes, whatever their number
    std::vector<uint8_t> filler = std::vector<uint8_t>(193, 0x2E); // written as given
    std::array<OpaqueValue, kJwsLeadingValueCount> leading{};
    std::array<double, kLayerGroupCount> scales{};
    std::array<int32_t, kJwsIntegerValueCount> integers{};
    std::array<OpaqueValue, kJwsTrailingValueCount> trailing{};
};

// Where the parts of a built figure begin.
struct FigureLayout {
    size_t entityListOffset = 0;                // the entity count
    std::vector<size_t> entityOffsets;          // tag of each entity of the figure's own list
    size_t blockListOffset = 0;                 // the block-definition count
    std::vector<size_t> blockDefinitionOffsets; // tag of each block definition
    std::vector<size_t> blockEntityOffsets;     // tag of every entity inside the definitions
    size_t size = 0;
};

class JwsBuilder {
public:
    // `version` is the format version times 100. In Unicode mode every string
    // given to the builder is UTF-8 text; in ANSI mode its bytes are written
    // as they are.
    explicit JwsBuilder(int32_t version, StringMode strings = StringMode::Ansi);

    int32_t version() const { return format_.version; }

    JwsHeaderDescription header;

    void add(const Line& e) { addEntity(e); }
    void add(const Arc& e) { addEntity(e); }
    void add(const Point& e) { addEntity(e); }
    void add(const Text& e) { addEntity(e); }
    void add(const Dimension& e) { addEntity(e); }
    void add(const Solid& e) { addEntity(e); }
    void add(const BlockInsert& e) { addEntity(e); }
    void addEntities(const EntityStore& store);
    size_t entityCount() const { return entityOffsets_.size(); }

    // A new-class tag naming a class no reader knows, then `body`. It takes a
    // class index like any new class; it does not count as an entity.
    void addUnknownClass(std::string_view className, std::span<const uint8_t> body = {});

    // Block definitions in list order, with their entities. A negative time
    // stamp gets the 8-byte extension that follows it in the file.
    void addBlockDefinition(BlockDefinition definition);
    // Class named by the tag of the first block definition.
    std::string blockDefinitionClass{kBlockDefinitionClass};

    // Damage: numbers written in place of the true counts.
    std::optional<uint32_t> entityCountOverride;
    std::optional<uint32_t> blockDefinitionCountOverride;
    // Bytes after the block definitions.
    std::vector<uint8_t> trailingBytes;

    // The whole file; `layout` receives where its parts begin.
    std::vector<uint8_t> build(FigureLayout* layout = nullptr) const;

private:
    template <class Entity> void addEntity(const Entity& e) {
        entityOffsets_.push_back(entities_.size());
        WriteEntity(entities_, format_, tags_, e);
    }
    void writeHeader(ByteWriter& out) const;
    void writeBlockDefinitions(ByteWriter& out, ClassTagWriter& tags, FigureLayout& layout) const;

    RecordFormat format_;
    ClassTagWriter tags_; // state after the entity list
    ByteWriter entities_;
    std::vector<size_t> entityOffsets_; // within entities_
    std::vector<BlockDefinition> blockDefinitions_;
};

// An 8-byte header value whose bytes all differ from those of other seeds.
OpaqueValue MakeOpaque(int seed);

} // namespace torvane::testing
