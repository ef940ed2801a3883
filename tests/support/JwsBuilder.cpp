// SPDX-License-Identifier: MIT
#include "support/JwsBuilder.h"

#include "support/DrawingBuilder.h"

namespace torvane::testing {

// As in JwwBuilder, the tag writer gets the version narrowed to 16 bits.
JwsBuilder::JwsBuilder(int32_t version, StringMode strings)
    : format_{version, strings}, tags_(static_cast<uint16_t>(version)) {}

void JwsBuilder::addEntities(const EntityStore& store) {
    WriteEntities(entities_, format_, tags_, store, &entityOffsets_);
}

void JwsBuilder::addUnknownClass(std::string_view className, std::span<const uint8_t> body) {
    tags_.unknownClass(entities_, className);
    entities_.raw(body);
}

void JwsBuilder::addBlockDefinition(BlockDefinition definition) {
    blockDefinitions_.push_back(std::move(definition));
}

// Signature and filler are written raw with no lengths, so changing their sizes shifts every later
// field and the entity list.
void JwsBuilder::writeHeader(ByteWriter& out) const {
    out.raw(header.signature);
    out.raw(header.filler);
    out.i32(format_.version);
    for (const OpaqueValue& value : header.leading)
        out.raw(value);
    for (double scale : header.scales)
        out.f64(scale);
    for (int32_t value : header.integers)
        out.i32(value);
    for (const OpaqueValue& value : header.trailing)
        out.raw(value);
}

// Unlike JwwBuilder, this passes blockEntityOffsets so that the tags of entities inside
// definitions are recorded. It also names the public blockDefinitionClass rather than the fixed
// class name.
void JwsBuilder::writeBlockDefinitions(ByteWriter& out, ClassTagWriter& tags,
                                       FigureLayout& layout) const {
    layout.blockListOffset = out.size();
    out.count(
        blockDefinitionCountOverride.value_or(static_cast<uint32_t>(blockDefinitions_.size())));
    for (const BlockDefinition& def : blockDefinitions_) {
        layout.blockDefinitionOffsets.push_back(out.size());
        WriteBlockDefinition(out, format_, tags, def, blockDefinitionClass,
                             &layout.blockEntityOffsets);
    }
}

// Unlike JwwBuilder, entity offsets are always translated, even when no layout is wanted.
std::vector<uint8_t> JwsBuilder::build(FigureLayout* layoutOut) const {
    FigureLayout layout;
    ByteWriter out;
    writeHeader(out);

    layout.entityListOffset = out.size();
    out.count(entityCountOverride.value_or(static_cast<uint32_t>(entityCount())));
    const size_t listStart = out.size();
    out.raw(entities_.bytes());
    for (size_t offset : entityOffsets_)
        layout.entityOffsets.push_back(listStart + offset);

    // The copy of tags_ lets the definitions continue the class numbering without changing the
    // builder's state.
    ClassTagWriter tags = tags_;
    writeBlockDefinitions(out, tags, layout);
    out.raw(trailingBytes);
    layout.size = out.size();

    if (layoutOut)
        *layoutOut = std::move(layout);
    return out.take();
}

// Byte i is seed * 8 + i + 1, so seed 0 gives 1 to 8 and seed 1 gives 9 to 16. The cast to uint8_t
// wraps from seed 32 on, since 32 * 8 + 1 = 257 becomes 1.
OpaqueValue MakeOpaque(int seed) {
    OpaqueValue value;
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<uint8_t>(seed * 8 + static_cast<int>(i) + 1);
    return value;
}

} // namespace torvane::testing
