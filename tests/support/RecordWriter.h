// SPDX-License-Identifier: MIT
// Entity records and class tags of the object archive, written from the
// document's record types for any format version.
#pragma once

#include "document/Document.h"
#include "support/ByteWriter.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::testing {

// How every string of a file is stored.
enum class StringMode {
    Ansi,    // the string's bytes as they are (CP932)
    Unicode, // the string is UTF-8 text, stored as UTF-16LE with the Unicode marker
};

struct RecordFormat {
    int32_t version = 700;
    StringMode strings = StringMode::Ansi;
};

// An archive string in the format's string mode.
void WriteText(ByteWriter& out, StringMode mode, std::string_view text);

// 15 bytes from version 3.51 on, 13 before (no line width).
void WriteCommon(ByteWriter& out, int32_t version, const EntityAttributes& common);

// Records without their tag.
void WriteRecord(ByteWriter& out, const RecordFormat& format, const Line& e);
void WriteRecord(ByteWriter& out, const RecordFormat& format, const Arc& e);
void WriteRecord(ByteWriter& out, const RecordFormat& format, const Point& e);
void WriteRecord(ByteWriter& out, const RecordFormat& format, const Text& e);
void WriteRecord(ByteWriter& out, const RecordFormat& format, const Dimension& e);
void WriteRecord(ByteWriter& out, const RecordFormat& format, const Solid& e);
void WriteRecord(ByteWriter& out, const RecordFormat& format, const BlockInsert& e);

inline std::string_view ClassNameOf(const Line&) {
    return "CDataSen";
}
inline std::string_view ClassNameOf(const Arc&) {
    return "CDataEnko";
}
inline std::string_view ClassNameOf(const Point&) {
    return "CDataTen";
}
inline std::string_view ClassNameOf(const Text&) {
    return "CDataMoji";
}
inline std::string_view ClassNameOf(const Dimension&) {
    return "CDataSunpou";
}
inline std::string_view ClassNameOf(const Solid&) {
    return "CDataSolid";
}
inline std::string_view ClassNameOf(const BlockInsert&) {
    return "CDataBlock";
}
inline constexpr std::string_view kBlockDefinitionClass = "CDataList";

// Class tags as a writer produces them: a class is named (new-class tag) the
// first time, referred to by its index afterwards. One running index counts
// classes and objects together over the whole file.
class ClassTagWriter {
public:
    explicit ClassTagWriter(uint16_t schema) : schema_(schema) {}

    void tag(ByteWriter& out, std::string_view className);
    // A new-class tag for a class no reader knows; it takes an index but is
    // never referred to.
    void unknownClass(ByteWriter& out, std::string_view className);
    // Every object advances the running index once its tag has been written.
    void objectWritten() { ++running_; }
    // Refer to every class with the long form (0x7FFF + uint32), as a writer
    // must from index 0x7FFF on.
    void useLongReferences(bool on) { longReferences_ = on; }

    uint32_t runningIndex() const { return running_; }
    // Index at which `className` was introduced, 0 when it was not.
    uint32_t indexOf(std::string_view className) const;

private:
    uint16_t schema_;
    uint32_t running_ = 1;
    bool longReferences_ = false;
    std::vector<std::pair<std::string, uint32_t>> classes_;
};

// Tag, record, running index: one object of an entity list.
template <class Entity>
void WriteEntity(ByteWriter& out, const RecordFormat& format, ClassTagWriter& tags,
                 const Entity& e) {
    tags.tag(out, ClassNameOf(e));
    WriteRecord(out, format, e);
    tags.objectWritten();
}

// Every entity of `store` in its order; the offset of each tag goes to
// `offsets` when given.
void WriteEntities(ByteWriter& out, const RecordFormat& format, ClassTagWriter& tags,
                   const EntityStore& store, std::vector<size_t>* offsets = nullptr);

// Eight bytes that follow a negative block time stamp; readers skip them.
inline constexpr uint8_t kTimeStampExtension[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

// One block definition under a tag of `className`: its fields, then its
// entity list; the offset of each entity's tag goes to `entityOffsets` when given.
void WriteBlockDefinition(ByteWriter& out, const RecordFormat& format, ClassTagWriter& tags,
                          const BlockDefinition& def, std::string_view className,
                          std::vector<size_t>* entityOffsets = nullptr);

} // namespace torvane::testing
