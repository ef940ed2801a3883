// SPDX-License-Identifier: MIT
// Reading of the entity lists and block definitions that JWW drawings and JWS
// figures share, with the running class numbering of the archive.
#pragma once

#include "document/Document.h"
#include "document/EntityTally.h"
#include "formats/archive/ArchiveReader.h"

#include <array>
#include <string_view>

namespace torvane::archive {

// Longest class name the readers accept unless told otherwise.
inline constexpr size_t kMaxClassNameLength = 2048;

// Class table of a read: where each entity class (kinds 1 to 7) and the block
// definition class (8) were introduced in the running numbering, 0 for never.
class ReaderClassTable {
public:
    // A new-class tag whose name is longer than `maxClassName` ends the read.
    explicit ReaderClassTable(size_t maxClassName = kMaxClassNameLength)
        : maxClassName_(maxClassName) {}

    // Reads the next tag within the table's class-name limit.
    Tag readTag(ArchiveReader& in) const { return in.tag(maxClassName_); }
    // Reads the next tag and gives entityKindOf it.
    int32_t readEntityKind(ArchiveReader& in);

    // Kind of the object that `tag` introduces, 0 when it names no entity class.
    // Consumes the running index of a new class.
    int32_t entityKindOf(const Tag& tag);
    // Records the block definition class for a new-class tag.
    void acceptBlockDefinitionTag(const Tag& tag);
    void advance() { ++running_; }

private:
    int32_t kindOfClassIndex(uint32_t classIndex) const;

    size_t maxClassName_;
    uint32_t running_ = 1;
    std::array<uint32_t, 9> introducedAt_{};
};

EntityAttributes ReadCommon(ArchiveReader& in, FormatVersion version);

// Receives each entity of a list as soon as it has been read in full: a
// conversion that writes the entities on as it reads them.
class EntitySink {
public:
    virtual ~EntitySink() = default;
    virtual void add(Line e) = 0;
    virtual void add(Arc e) = 0;
    virtual void add(Point e) = 0;
    virtual void add(Text e) = 0;
    virtual void add(Dimension e) = 0;
    virtual void add(Solid e) = 0;
    virtual void add(BlockInsert e) = 0;
};

// Reads `count` entities into `store`: an EntityStore, an EntityTally or an
// EntitySink.
template <class Store>
void ReadEntityList(ArchiveReader& in, FormatVersion version, uint32_t count, Store& store,
                    ReaderClassTable& classes);

// Reads a block definition's tag and fields, up to and with its entity count,
// into `def`, the `index`-th of the file counting from 0; returns the entity
// count.
uint32_t ReadBlockDefinitionHeader(ArchiveReader& in, FormatVersion version, uint32_t index,
                                   BlockDefinitionFields& def, ReaderClassTable& classes);

// Reads the block-definition count and the definitions (BlockDefinition or
// BlockDefinitionTally); `storedCount` receives the count as found in the
// file. `heldBefore` is what the read already holds in memory (the entity
// list); together with the definitions it must stay within ReadMemoryLimit,
// or the read ends with an error. Returns what the read holds at its end, as
// counted against that limit.
template <class Definition>
uint64_t ReadBlockDefinitions(ArchiveReader& in, FormatVersion version,
                              std::vector<Definition>& defs, int32_t& storedCount,
                              ReaderClassTable& classes, uint64_t heldBefore = 0);

// Most memory a read of a file of `fileSize` bytes may hold: a program that
// reads it stays within twice its size plus 32 MiB.
uint64_t ReadMemoryLimit(uint64_t fileSize);
// Heap room of a string's characters; none for a short one kept inside it.
uint64_t StringHeapBytes(const std::string& s);

// The entity count and list, then the block definitions, all in one class
// numbering; the counts as found in the file go to `entityCount` and
// `blockDefinitionCount`. Returns what the read holds, as ReadBlockDefinitions.
template <class Store, class Definition>
uint64_t ReadEntitiesAndBlocks(ArchiveReader& in, FormatVersion version, Store& entities,
                               std::vector<Definition>& defs, int32_t& entityCount,
                               int32_t& blockDefinitionCount, ReaderClassTable& classes);

// Smallest number of bytes a block definition takes in a file of `version`.
uint64_t MinBlockDefinitionSize(FormatVersion version);

} // namespace torvane::archive
