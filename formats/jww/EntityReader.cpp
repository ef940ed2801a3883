/*
 * Reads the entity list and the block definitions of a figure: a count, then each object as a
 * class tag followed by its record. ReaderClassTable turns tags into entity kinds by giving each
 * new class the running number that later reference tags use. The same table has to go through the
 * entity list and every block definition, since they share one numbering. Each record starts with
 * the attributes read by ReadCommon, and its later fields depend on the version and on values such
 * as a point's line type or a solid's line color. Failures are ArchiveError exceptions whose
 * reason grows with where the read was, innermost first.
 */
#include "formats/jww/EntityReader.h"

namespace torvane::archive {
namespace {

// The name at position k-1 belongs to entity kind k, so entityKindOf can map a new class name to a
// kind from kLine to kBlockInsert.
constexpr std::string_view kEntityClassNames[] = {
    "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock"};

// Appends where a failure happened to its reason and passes it on.
template <class Fn> void withContext(Fn&& read, const auto& describe) {
    try {
        read();
    } catch (ArchiveError& e) {
        // Nested reads add their text first. A failure in entity 2 of a definition holding five
        // entities, within block definition 1 of 4, ends with " in entity 2 of 5 of block
        // definition 1 of 4".
        e.reason += describe();
        throw;
    }
}

TEntSen ReadLineBody(ArchiveReader& in, const TEntCommon& common) {
    TEntSen e;
    e.common = common;
    e.startX = in.f64();
    e.startY = in.f64();
    e.endX = in.f64();
    e.endY = in.f64();
    return e;
}

// Dimensions read their line and extension lines through this too, so each of those is a full line
// record with its own attributes.
TEntSen ReadLine(ArchiveReader& in, int32_t version) {
    return ReadLineBody(in, ReadCommon(in, version));
}

TEntEnko ReadArc(ArchiveReader& in, int32_t version) {
    TEntEnko e;
    e.common = ReadCommon(in, version);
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

TEntTen ReadPoint(ArchiveReader& in, int32_t version) {
    TEntTen e;
    e.common = ReadCommon(in, version);
    e.x = in.f64();
    e.y = in.f64();
    e.temporary = in.i32();
    // Only points with this line type carry a code, angle and scale. WritePoint tests the same
    // value, so both sides agree on the record length.
    if (e.common.lineType == kPointWithExtrasLineType) {
        e.code = in.i32();
        e.angle = in.f64();
        e.scale = in.f64();
    }
    return e;
}

TEntMoji ReadText(ArchiveReader& in, int32_t version) {
    TEntMoji e;
    e.common = ReadCommon(in, version);
    e.startX = in.f64();
    e.startY = in.f64();
    e.endX = in.f64();
    e.endY = in.f64();
    e.textType = in.i32();
    e.width = in.f64();
    e.height = in.f64();
    e.spacing = in.f64();
    e.angle = in.f64();
    e.fontName = in.string();
    e.text = in.string();
    return e;
}

// Before 4.20 a dimension has no SXF part: its extension lines and points
// take the dimension's own attributes, the points with line type 0.
void FillMissingSxfPart(TEntSunpo& e) {
    for (TEntSen& line : e.extensionLines)
        line = TEntSen{e.common};
    for (TEntTen& point : e.points) {
        point = TEntTen{e.common};
        point.common.lineType = 0;
    }
}

TEntSunpo ReadDimension(ArchiveReader& in, int32_t version) {
    TEntSunpo e;
    e.common = ReadCommon(in, version);
    e.line = ReadLine(in, version);
    e.text = ReadText(in, version);
    // Below 4.20 no mode, extension lines or points follow the text, so the record ends here and
    // those parts are built from the dimension itself.
    if (version < 420) {
        FillMissingSxfPart(e);
        return e;
    }
    e.sxfMode = in.u16();
    for (TEntSen& line : e.extensionLines)
        line = ReadLine(in, version);
    for (TEntTen& point : e.points)
        point = ReadPoint(in, version);
    return e;
}

TEntSolid ReadSolid(ArchiveReader& in, int32_t version) {
    TEntSolid e;
    e.common = ReadCommon(in, version);
    for (double& value : e.corners)
        value = in.f64();
    // The colour value is present only for this line color; otherwise rgb is not read.
    if (e.common.lineColor == kSolidWithRgbLineColor)
        e.rgb = in.u32();
    return e;
}

TEntBlock ReadBlockInsert(ArchiveReader& in, int32_t version) {
    TEntBlock e;
    e.common = ReadCommon(in, version);
    e.x = in.f64();
    e.y = in.f64();
    e.scaleX = in.f64();
    e.scaleY = in.f64();
    e.angle = in.f64();
    e.definitionNumber = in.i32();
    return e;
}

// Any other kind reads nothing. entityKindOf gives only 0 or a kind from kLine to kBlockInsert,
// and ReadEntityList skips 0.
void ReadEntity(ArchiveReader& in, int32_t version, int32_t kind, EntityStore& store) {
    switch (kind) {
    case kLine:
        store.add(ReadLine(in, version));
        break;
    case kArc:
        store.add(ReadArc(in, version));
        break;
    case kPoint:
        store.add(ReadPoint(in, version));
        break;
    case kText:
        store.add(ReadText(in, version));
        break;
    case kDimension:
        store.add(ReadDimension(in, version));
        break;
    case kSolid:
        store.add(ReadSolid(in, version));
        break;
    case kBlockInsert:
        store.add(ReadBlockInsert(in, version));
        break;
    }
}

} // namespace

// A new-class tag takes the current running number whether or not its name is known, so later
// numbers stay in line with the file; a known name also records that number for its kind. A
// reference tag is matched against the recorded numbers, and index 0 or an unmatched index gives
// 0.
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
    if (tag.classIndex == 0)
        return 0;
    for (int32_t k = kLine; k <= kBlockInsert; ++k) {
        if (introducedAt_[k] == tag.classIndex)
            return k;
    }
    return 0;
}

// A block-definition tag gives no entity kind. A new one only claims a running number so that
// later references still line up.
void ReaderClassTable::acceptBlockDefinitionTag(const Tag& tag) {
    if (tag.isNewClass) {
        introducedAt_[kBlockDefinition] = running_;
        ++running_;
    }
}

TEntCommon ReadCommon(ArchiveReader& in, int32_t version) {
    TEntCommon c;
    c.group = in.i32();
    c.lineType = in.u8();
    c.lineColor = in.u16();
    // The 2-byte line width exists from 3.51 on; older records are two bytes shorter.
    if (version >= 351)
        c.lineWidth = in.u16();
    c.layer = in.u16();
    c.layerGroup = in.u16();
    c.flags = in.u16();
    return c;
}

void ReadEntityList(ArchiveReader& in, int32_t version, uint32_t count, EntityStore& store,
                    ReaderClassTable& classes) {
    uint32_t read = 0;
    withContext(
        [&] {
            // read counts only objects of a known kind, so the loop ends after count entities
            // however many unknown tags came between.
            while (read < count) {
                int32_t kind = classes.entityKindOf(classes.readTag(in));
                // An object of an unknown class cannot be skipped: the format
                // stores no object length. Its bytes are taken as the next tag.
                if (kind == 0)
                    continue;
                ReadEntity(in, version, kind, store);
                ++read;
                // advance follows every object read, in the same place where the writer calls it
                // after each record, so both keep the same class numbering.
                classes.advance();
            }
        },
        [&] { return " in entity " + std::to_string(read + 1) + " of " + std::to_string(count); });
}

void ReadEntitiesAndBlocks(ArchiveReader& in, int32_t version, EntityStore& entities,
                           std::vector<TEntBlockDef>& defs, int32_t& entityCount,
                           int32_t& blockDefinitionCount, ReaderClassTable& classes) {
    uint32_t count = 0;
    // The count gets its own context, so a file that ends right after the header reports the count
    // and not an entity.
    withContext([&] { count = in.count(); }, [] { return std::string(" in the entity count"); });
    entityCount = static_cast<int32_t>(count);
    ReadEntityList(in, version, count, entities, classes);
    ReadBlockDefinitions(in, version, defs, blockDefinitionCount, classes);
}

uint64_t MinBlockDefinitionSize(int32_t version) {
    // From 3.51 on this gives 2 + 15 + 12 + 1 + 2 = 32 bytes; before that it gives 30, because the
    // attributes lack the line width.
    const uint64_t tag = 2, common = version >= 351 ? 15 : 13, numbers = 12, name = 1, count = 2;
    return tag + common + numbers + name + count;
}

void ReadBlockDefinitions(ArchiveReader& in, int32_t version, std::vector<TEntBlockDef>& defs,
                          int32_t& storedCount, ReaderClassTable& classes) {
    uint32_t count = 0;
    withContext([&] { count = in.count(); },
                [] { return std::string(" in the block-definition count"); });
    storedCount = static_cast<int32_t>(count);
    // Definitions that cannot fit in the rest of the file are never reached:
    // a damaged count must not make us allocate for them.
    uint64_t fitting = in.remaining() / MinBlockDefinitionSize(version);
    // With 3,200 bytes left in a 3.51 file, at most 3200 / 32 = 100 definitions are stored, even
    // if the count says a million.
    defs.resize(static_cast<size_t>(std::min<uint64_t>(count, fitting)));

    TEntBlockDef beyondEnd; // receives the one that the file ends in
    for (uint32_t i = 0; i < count; ++i) {
        // Definitions past the stored ones are read into one spare that each overwrites. They
        // cannot all fit in what remains, so the read fails before the loop ends.
        TEntBlockDef& def = i < defs.size() ? defs[i] : beyondEnd;
        withContext(
            [&] {
                classes.acceptBlockDefinitionTag(classes.readTag(in));
                def.common = ReadCommon(in, version);
                def.number = in.i32();
                def.referenced = in.i32();
                def.timeStamp = in.i32();
                // A negative time stamp is followed by 8 more bytes, which are skipped. The
                // definition's place, counted from 1, then serves as its stamp.
                if (def.timeStamp < 0) {
                    in.skip(8);
                    def.timeStamp = static_cast<int32_t>(i + 1);
                }
                def.name = in.string();
                uint32_t entityCount = in.count();
                def.entityCount = static_cast<int32_t>(entityCount);
                // advance comes after the definition's own fields and before its entities, the
                // same order WriteBlockDefinitionHeader uses.
                classes.advance();
                ReadEntityList(in, version, entityCount, def.entities, classes);
            },
            [&] {
                return " of block definition " + std::to_string(i + 1) + " of " +
                       std::to_string(count);
            });
    }
}

} // namespace torvane::archive
