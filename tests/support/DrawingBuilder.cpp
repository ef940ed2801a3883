// SPDX-License-Identifier: MIT
#include "support/DrawingBuilder.h"

#include <stdexcept>

namespace torvane::testing {
namespace {

// Images exist only from version 7.00 on: addImage rejects earlier versions, and writeImages then
// writes no image section at all, so imageSectionOffset equals the offset of the trailing bytes.
constexpr int32_t kFirstVersionWithImages = 700;
// Room for any header (the largest, with Unicode table names, is about 20 KB).
constexpr size_t kHeaderReserve = 32 * 1024;

} // namespace

// The class tag writer gets the version narrowed to 16 bits; versions 220 to 700 fit without loss.
JwwBuilder::JwwBuilder(int32_t version, StringMode strings)
    : format_{version, strings}, tags_(static_cast<uint16_t>(version)) {}

// The store's entities join the same buffer as those given to add(), and their offsets go into
// entityOffsets_, so entityCount() and build() include them.
void JwwBuilder::addEntities(const EntityStore& store) {
    WriteEntities(entities_, format_, tags_, store, &entityOffsets_);
}

// The request is relative to the bytes already written: after 500 bytes, reserving 1000 asks for a
// capacity of 1500.
void JwwBuilder::reserveEntityBytes(size_t bytes) {
    entities_.reserve(entities_.size() + bytes);
}

// The tag goes through tags_, so it uses up a class index that later tags see. Nothing is pushed
// to entityOffsets_, so the default entity count leaves it out.
void JwwBuilder::addUnknownClass(std::string_view className, std::span<const uint8_t> body) {
    tags_.unknownClass(entities_, className);
    entities_.raw(body);
}

void JwwBuilder::addRawEntityBytes(std::span<const uint8_t> bytes) {
    entities_.raw(bytes);
}

// Definitions are only stored here. build() encodes them after the entity list with a copy of
// tags_, so their class numbering follows every entity-list class, whenever this was called.
void JwwBuilder::addBlockDefinition(BlockDefinition definition) {
    blockDefinitions_.push_back(std::move(definition));
}

void JwwBuilder::addImage(std::string name, std::vector<uint8_t> data) {
    addImage(EmbeddedImage{std::move(name), std::move(data), std::nullopt});
}

// Failing here keeps a test from building a pre-7.00 file that would silently lose its images.
void JwwBuilder::addImage(EmbeddedImage image) {
    if (format_.version < kFirstVersionWithImages)
        throw std::logic_error("drawings before version 7.00 have no image section");
    images_.push_back(std::move(image));
}

void JwwBuilder::writeBlockDefinitions(ByteWriter& out, ClassTagWriter& tags,
                                       DrawingLayout& layout) const {
    // The override changes only the written count; every stored definition is still written, so a
    // count that is too high or too low yields a damaged list.
    layout.blockListOffset = out.size();
    out.count(
        blockDefinitionCountOverride.value_or(static_cast<uint32_t>(blockDefinitions_.size())));
    for (const BlockDefinition& def : blockDefinitions_) {
        layout.blockDefinitionOffsets.push_back(out.size());
        WriteBlockDefinition(out, format_, tags, def, kBlockDefinitionClass);
    }
}

void JwwBuilder::writeImages(ByteWriter& out, DrawingLayout& layout) const {
    // Recorded before the version check, so older drawings still get a valid offset: the end of
    // the block list.
    layout.imageSectionOffset = out.size();
    if (format_.version < kFirstVersionWithImages)
        return;
    out.i32(imageCountOverride.value_or(static_cast<int32_t>(images_.size())));
    for (const EmbeddedImage& image : images_) {
        layout.imageOffsets.push_back(out.size());
        WriteText(out, format_.strings, image.name);
        // The written size and the data are independent. A declared size of 0, or an empty name,
        // drops the data bytes; a declared 5 with 100 data bytes still writes all 100.
        int32_t size = image.declaredSize.value_or(static_cast<int32_t>(image.data.size()));
        out.i32(size);
        if (!image.name.empty() && size != 0)
            out.raw(image.data);
    }
}

// All writing goes to a local writer and a copy of tags_, so build() can be called again and gives
// the same bytes.
std::vector<uint8_t> JwwBuilder::build(DrawingLayout* layoutOut) const {
    DrawingLayout layout;
    ByteWriter out;
    size_t imageBytes = 0;
    // A rough size estimate used only for reserve; it never changes the output.
    for (const EmbeddedImage& image : images_)
        imageBytes += image.data.size() + image.name.size() * 2 + 16;
    out.reserve(kHeaderReserve + entities_.size() + imageBytes + trailingBytes.size());

    WriteJwwHeader(out, format_, header);

    // The count sits at this offset; entity offsets are stored relative to entities_ and are
    // shifted by listStart. With the count at 2000 written as 2 bytes, an entity at 0 lands at
    // 2002.
    layout.entityListOffset = out.size();
    out.count(entityCountOverride.value_or(static_cast<uint32_t>(entityCount())));
    const size_t listStart = out.size();
    out.raw(entities_.bytes());
    // Offsets are translated only when a caller asked for the layout.
    if (layoutOut) {
        layout.entityOffsets.reserve(entityOffsets_.size());
        for (size_t offset : entityOffsets_)
            layout.entityOffsets.push_back(listStart + offset);
    }

    // A copy of tags_ is used so that block-definition tags continue the entity list's class
    // numbering without changing the builder's own state.
    ClassTagWriter tags = tags_;
    writeBlockDefinitions(out, tags, layout);
    writeImages(out, layout);
    // Trailing bytes come after the image section, or after the block list when there are no
    // images.
    out.raw(trailingBytes);
    layout.size = out.size();

    if (layoutOut)
        *layoutOut = std::move(layout);
    return out.take();
}

} // namespace torvane::testing
