// SPDX-License-Identifier: MIT
#include "formats/archive/EntityReader.h"

#include "formats/archive/ClassNames.h"

#include <type_traits>

namespace torvane::archive {
namespace {

using messages::Message;
using messages::MessageId;

// Adds where a failure happened to its reason (`place` of it and of the
// numbers that `numbers` gives) and passes it on.
template <class Fn, class Numbers>
void withContext(Fn&& read, MessageId place, const Numbers& numbers) {
    try {
        read();
    } catch (ArchiveError& e) {
        Message placed{place, {std::move(e.reason)}};
        for (std::string& number : numbers())
            placed.args.push_back(std::move(number));
        e.reason = std::move(placed);
        throw;
    }
}

std::vector<std::string> NoNumbers() {
    return {};
}

// "3 of 5", as the numbers of a place.
std::vector<std::string> NumberOf(uint64_t oneBased, uint64_t count) {
    return {std::to_string(oneBased), std::to_string(count)};
}

// The records of fixed size read from an ArchiveReader, which checks each
// field, or from a FieldCursor over bytes known to be there.
template <class In> EntityAttributes ReadCommonFields(In& in, FormatVersion version) {
    EntityAttributes c;
    c.group = in.i32();
    c.lineType = in.u8();
    c.lineColor = in.u16();
    if (version.hasLineWidths())
        c.lineWidth = in.u16();
    c.layer = in.u16();
    c.layerGroup = in.u16();
    c.flags = in.u16();
    return c;
}

template <class In> Line ReadLine(In& in, FormatVersion version) {
    Line e;
    e.common = ReadCommonFields(in, version);
    e.startX = in.f64();
    e.startY = in.f64();
    e.endX = in.f64();
    e.endY = in.f64();
    return e;
}

template <class In> Arc ReadArc(In& in, FormatVersion version) {
    Arc e;
    e.common = ReadCommonFields(in, version);
    e.centerX = in.f64();
    e.centerY = in.f64();
    e.radius = in.f64();
    e.startAngle = in.f64();
    e.arcAngle = in.f64();
    e.tiltAngle = in.f64();
    e.flatness = in.f64();
    e.fullCircle = in.i32();
    return e;
}

template <class In> Point ReadPoint(In& in, FormatVersion version) {
    Point e;
    e.common = ReadCommonFields(in, version);
    e.x = in.f64();
    e.y = in.f64();
    e.temporary = in.i32();
    if (e.common.lineType == kPointWithExtrasLineType) {
        e.code = in.i32();
        e.angle = in.f64();
        e.scale = in.f64();
    }
    return e;
}

// Largest record, or part of a record, of fixed size: a solid with its
// colour, and as large the fields of a text before its strings.
constexpr size_t kMaxFixedRecordSize = 15 + 8 * 8 + 4;

// Reads fields of fixed size with `read`, without a check for each field
// when the buffer holds the largest such record.
template <class ReadFields> auto ReadFixedPart(ArchiveReader& in, ReadFields read) {
    if (const uint8_t* bytes = in.buffered(kMaxFixedRecordSize)) {
        FieldCursor fields(bytes);
        auto record = read(fields);
        in.advanceTo(fields.position());
        return record;
    }
    return read(in);
}

template <class Store, class ReadRecord>
void ReadFixedSize(ArchiveReader& in, Store& store, ReadRecord read) {
    store.add(ReadFixedPart(in, read));
}

// A count of the entities needs no strings: they are passed over, and only
// what the read reports of them is counted.
template <class Store> constexpr bool kKeepsStrings = !std::is_same_v<Store, EntityTally>;

template <bool kKeep> std::string ReadString(ArchiveReader& in) {
    if constexpr (!kKeep) {
        in.skipString();
        return {};
    } else {
        return in.string();
    }
}

// The fields of a text before its strings.
template <class In> Text ReadTextPlacement(In& in, FormatVersion version) {
    Text e;
    e.common = ReadCommonFields(in, version);
    e.startX = in.f64();
    e.startY = in.f64();
    e.endX = in.f64();
    e.endY = in.f64();
    e.textType = in.i32();
    e.width = in.f64();
    e.height = in.f64();
    e.spacing = in.f64();
    e.angle = in.f64();
    return e;
}

template <bool kKeepStrings> Text ReadText(ArchiveReader& in, FormatVersion version) {
    Text e = ReadFixedPart(in, [&](auto& from) { return ReadTextPlacement(from, version); });
    e.fontName = ReadString<kKeepStrings>(in);
    e.text = ReadString<kKeepStrings>(in);
    return e;
}

template <bool kKeepStrings> Dimension ReadDimension(ArchiveReader& in, FormatVersion version) {
    Dimension e;
    e.common = ReadCommon(in, version);
    e.line = ReadFixedPart(in, [&](auto& from) { return ReadLine(from, version); });
    e.text = ReadText<kKeepStrings>(in, version);
    if (!version.hasSxf())
        return e;
    DimensionSxf& sxf = e.sxf.emplace();
    sxf.mode = in.u16();
    for (Line& line : sxf.extensionLines)
        line = ReadFixedPart(in, [&](auto& from) { return ReadLine(from, version); });
    for (Point& point : sxf.points)
        point = ReadFixedPart(in, [&](auto& from) { return ReadPoint(from, version); });
    return e;
}

template <class In> Solid ReadSolid(In& in, FormatVersion version) {
    Solid e;
    e.common = ReadCommonFields(in, version);
    for (double& value : e.corners)
        value = in.f64();
    if (e.common.lineColor == kSolidWithRgbLineColor)
        e.rgb = in.u32();
    return e;
}

template <class In> BlockInsert ReadBlockInsert(In& in, FormatVersion version) {
    BlockInsert e;
    e.common = ReadCommonFields(in, version);
    e.x = in.f64();
    e.y = in.f64();
    e.scaleX = in.f64();
    e.scaleY = in.f64();
    e.angle = in.f64();
    e.definitionNumber = in.i32();
    return e;
}

template <class Store>
void ReadEntity(ArchiveReader& in, FormatVersion version, int32_t kind, Store& store) {
    switch (kind) {
    case kLine:
        ReadFixedSize(in, store, [&](auto& from) { return ReadLine(from, version); });
        break;
    case kArc:
        ReadFixedSize(in, store, [&](auto& from) { return ReadArc(from, version); });
        break;
    case kPoint:
        ReadFixedSize(in, store, [&](auto& from) { return ReadPoint(from, version); });
        break;
    case kText:
        store.add(ReadText<kKeepsStrings<Store>>(in, version));
        break;
    case kDimension:
        store.add(ReadDimension<kKeepsStrings<Store>>(in, version));
        break;
    case kSolid:
        ReadFixedSize(in, store, [&](auto& from) { return ReadSolid(from, version); });
        break;
    case kBlockInsert:
        ReadFixedSize(in, store, [&](auto& from) { return ReadBlockInsert(from, version); });
        break;
    }
}

} // namespace

int32_t ReaderClassTable::entityKindOf(const Tag& tag) {
    if (tag.isNewClass) {
        int32_t kind = 0;
        for (int32_t k = kLine; k <= kBlockInsert; ++k) {
            if (tag.className == kEntityClassNames[k - 1]) {
                introducedAt_[k] = running_;
                kind = k;
                break;
            }
        }
        ++running_;
        return kind;
    }
    return kindOfClassIndex(tag.classIndex);
}

int32_t ReaderClassTable::kindOfClassIndex(uint32_t classIndex) const {
    if (classIndex == 0)
        return 0;
    for (int32_t k = kLine; k <= kBlockInsert; ++k) {
        if (introducedAt_[k] == classIndex)
            return k;
    }
    return 0;
}

int32_t ReaderClassTable::readEntityKind(ArchiveReader& in) {
    // Nearly every tag is a short reference to a class already named.
    const uint64_t start = in.offset();
    const uint16_t word = in.u16();
    if ((word & 0x8000) != 0 && word != 0xFFFF)
        return kindOfClassIndex(word & 0x7FFFu);
    return entityKindOf(in.tagAfter(start, word, maxClassName_));
}

void ReaderClassTable::acceptBlockDefinitionTag(const Tag& tag) {
    if (tag.isNewClass) {
        introducedAt_[kBlockDefinition] = running_;
        ++running_;
    }
}

EntityAttributes ReadCommon(ArchiveReader& in, FormatVersion version) {
    return ReadCommonFields(in, version);
}

template <class Store>
void ReadEntityList(ArchiveReader& in, FormatVersion version, uint32_t count, Store& store,
                    ReaderClassTable& classes) {
    uint32_t read = 0;
    withContext(
        [&] {
            while (read < count) {
                int32_t kind = classes.readEntityKind(in);
                // An object of an unknown class cannot be skipped: the format
                // stores no object length. Its bytes are taken as the next tag.
                if (kind == 0)
                    continue;
                ReadEntity(in, version, kind, store);
                ++read;
                classes.advance();
            }
        },
        MessageId::InEntity, [&] { return NumberOf(read + 1, count); });
}

template <class Store, class Definition>
uint64_t ReadEntitiesAndBlocks(ArchiveReader& in, FormatVersion version, Store& entities,
                               std::vector<Definition>& defs, int32_t& entityCount,
                               int32_t& blockDefinitionCount, ReaderClassTable& classes) {
    uint32_t count = 0;
    withContext([&] { count = in.count(); }, MessageId::InEntityCount, NoNumbers);
    entityCount = static_cast<int32_t>(count);
    ReadEntityList(in, version, count, entities, classes);
    return ReadBlockDefinitions(in, version, defs, blockDefinitionCount, classes,
                                entities.heapBytes());
}

uint64_t MinBlockDefinitionSize(FormatVersion version) {
    const uint64_t tag = 2, common = version.hasLineWidths() ? 15 : 13, numbers = 12, name = 1,
                   count = 2;
    return tag + common + numbers + name + count;
}

uint64_t ReadMemoryLimit(uint64_t fileSize) {
    // Twice the file plus 32 MiB for the whole program, of which 16 MiB are
    // left for the program itself (torvane-cli takes about 10 at its start).
    return 2 * fileSize + (uint64_t{16} << 20);
}

namespace {

// Heap bytes of a block definition beyond its place in the array, as a
// BlockDefinition holds them.
template <class Definition> uint64_t HeldBy(const Definition& def) {
    return def.entities.heapBytes() + StringHeapBytes(def.name);
}

uint64_t ArrayBytes(size_t entries) {
    return static_cast<uint64_t>(entries) * sizeof(BlockDefinition);
}

} // namespace

uint64_t StringHeapBytes(const std::string& s) {
    static const size_t kInPlace = std::string().capacity();
    return s.capacity() > kInPlace ? AllocationCost(s.capacity() + 1) : 0;
}

uint32_t ReadBlockDefinitionHeader(ArchiveReader& in, FormatVersion version, uint32_t index,
                                   BlockDefinitionFields& def, ReaderClassTable& classes) {
    classes.acceptBlockDefinitionTag(classes.readTag(in));
    def.common = ReadCommon(in, version);
    def.number = in.i32();
    def.referenced = in.i32();
    def.timeStamp = in.i32();
    if (def.timeStamp < 0) {
        in.skip(8);
        def.timeStamp = static_cast<int32_t>(index + 1);
    }
    def.name = in.string();
    uint32_t entityCount = in.count();
    def.entityCount = static_cast<int32_t>(entityCount);
    classes.advance();
    return entityCount;
}

template <class Definition>
uint64_t ReadBlockDefinitions(ArchiveReader& in, FormatVersion version,
                              std::vector<Definition>& defs, int32_t& storedCount,
                              ReaderClassTable& classes, uint64_t heldBefore) {
    uint32_t count = 0;
    withContext([&] { count = in.count(); }, MessageId::InBlockDefinitionCount, NoNumbers);
    storedCount = static_cast<int32_t>(count);
    // Definitions that cannot fit in the rest of the file are never reached:
    // a damaged count must not make us allocate for them.
    const size_t reachable = static_cast<size_t>(
        std::min<uint64_t>(count, in.remaining() / MinBlockDefinitionSize(version)));
    // A block definition takes far more room in memory than its smallest form
    // in the file; a file of nothing but tiny ones must not exhaust memory.
    const uint64_t limit = ReadMemoryLimit(in.fileSize());
    uint64_t held = heldBefore;
    auto checkMemory = [&](uint64_t arrayBytes, uint64_t at) {
        if (held + arrayBytes > limit)
            in.fail(at, {MessageId::BlockDefinitionsTooLarge, {std::to_string(in.fileSize())}});
    };
    defs.clear();

    Definition beyondEnd; // receives the ones that the file ends in
    try {
        for (uint32_t i = 0; i < count; ++i) {
            if (i < reachable && defs.size() == defs.capacity()) {
                // Growing the array holds the old and the new one for a moment.
                size_t grown = std::min(reachable, std::max<size_t>(2 * defs.capacity(), 16));
                checkMemory(ArrayBytes(defs.capacity() + grown), in.offset());
                defs.reserve(grown);
            }
            Definition& def = i < reachable ? defs.emplace_back() : beyondEnd;
            withContext(
                [&] {
                    uint32_t entityCount = ReadBlockDefinitionHeader(in, version, i, def, classes);
                    ReadEntityList(in, version, entityCount, def.entities, classes);
                    held += HeldBy(def);
                    checkMemory(ArrayBytes(defs.capacity()), in.offset());
                },
                MessageId::InBlockDefinition, [&] { return NumberOf(i + 1, count); });
        }
    } catch (ArchiveError&) {
        // Definitions the read did not reach stay empty, as many as the file
        // could have held and the memory limit leaves room for (beside the
        // array that is there while a larger one is made).
        uint64_t room = held < limit ? (limit - held) / sizeof(BlockDefinition) : 0;
        uint64_t affordable = room > defs.capacity() ? room - defs.capacity() : 0;
        size_t padded = static_cast<size_t>(std::min<uint64_t>(reachable, affordable));
        if (padded > defs.size())
            defs.resize(padded);
        throw;
    }
    return held + ArrayBytes(defs.capacity());
}

template void ReadEntityList(ArchiveReader&, FormatVersion, uint32_t, EntityStore&,
                             ReaderClassTable&);
template void ReadEntityList(ArchiveReader&, FormatVersion, uint32_t, EntityTally&,
                             ReaderClassTable&);
template void ReadEntityList(ArchiveReader&, FormatVersion, uint32_t, EntitySink&,
                             ReaderClassTable&);
template uint64_t ReadBlockDefinitions(ArchiveReader&, FormatVersion, std::vector<BlockDefinition>&,
                                       int32_t&, ReaderClassTable&, uint64_t);
template uint64_t ReadEntitiesAndBlocks(ArchiveReader&, FormatVersion, EntityStore&,
                                        std::vector<BlockDefinition>&, int32_t&, int32_t&,
                                        ReaderClassTable&);
template uint64_t ReadEntitiesAndBlocks(ArchiveReader&, FormatVersion, EntityTally&,
                                        std::vector<BlockDefinitionTally>&, int32_t&, int32_t&,
                                        ReaderClassTable&);

} // namespace torvane::archive
