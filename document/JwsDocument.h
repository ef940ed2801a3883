// SPDX-License-Identifier: MIT
// In-memory image of one JWS figure: its fixed header, the layer-group scales,
// the entity store and the block definitions, built from the same records as
// a JWW drawing.
#pragma once

#include "document/Document.h"

#include <array>
#include <cstdint>
#include <vector>

namespace torvane {

inline constexpr int kJwsSignatureSize = 7;
inline constexpr int kJwsLeadingValueCount = 2;
inline constexpr int kJwsIntegerValueCount = 6;
inline constexpr int kJwsTrailingValueCount = 10;

// Eight bytes that the figure carries through without interpreting them.
using OpaqueValue = std::array<uint8_t, 8>;

// Header of a JWS file, apart from the layer-group scales.
struct JwsHeader {
    std::array<char, kJwsSignatureSize> signature{}; // as read; all zero when cleared
    FormatVersion version;
    std::array<OpaqueValue, kJwsLeadingValueCount> leading{};
    std::array<int32_t, kJwsIntegerValueCount> integers{};
    std::array<OpaqueValue, kJwsTrailingValueCount> trailing{};
    int32_t entityCount = 0;          // as found in the file
    int32_t blockDefinitionCount = 0; // as found in the file

    bool operator==(const JwsHeader&) const = default;
};

struct JwsDocument {
    JwsHeader header;
    // 16 groups; a figure supplies only their scales.
    std::vector<LayerGroup> layerGroups;
    EntityStore entities;
    std::vector<BlockDefinition> blockDefinitions;

    ReadReport report;
};

// Resets every value to its default and recreates the 16 empty layer groups.
void ClearDocument(JwsDocument& doc);

} // namespace torvane
