// SPDX-License-Identifier: MIT
// Counts of an entity list's entities, kept in place of the entities by a
// read that only looks at a drawing's body: what a conversion that writes
// each entity as it reads it must know before it writes the list.
#pragma once

#include "document/Document.h"

#include <array>
#include <cstddef>

namespace torvane {

struct EntityTally {
    std::array<size_t, kEntityKindCount + 1> ofKind{}; // by EntityKind; index 0 unused
    size_t withSxf = 0;                                // dimensions that hold an SXF part
    size_t withSxfShown = 0;                           // of those, the ones whose SXF mode is not 0

    void add(const Line&) { ++ofKind[kLine]; }
    void add(const Arc&) { ++ofKind[kArc]; }
    void add(const Point&) { ++ofKind[kPoint]; }
    void add(const Text&) { ++ofKind[kText]; }
    void add(const Dimension& e) {
        ++ofKind[kDimension];
        withSxf += e.sxf ? 1 : 0;
        withSxfShown += e.sxf && e.sxf->mode != 0 ? 1 : 0;
    }
    void add(const Solid&) { ++ofKind[kSolid]; }
    void add(const BlockInsert&) { ++ofKind[kBlockInsert]; }

    size_t size() const;
    // What an EntityStore of the same entities would hold on the heap.
    size_t heapBytes() const { return EntityHeapBytes(ofKind, withSxf); }
};

inline size_t EntityTally::size() const {
    size_t total = 0;
    for (size_t count : ofKind)
        total += count;
    return total;
}

// A block definition as read, with its entities counted.
struct BlockDefinitionTally : BlockDefinitionFields {
    EntityTally entities;
};

} // namespace torvane
