// SPDX-License-Identifier: MIT
// The class names that the archive stores before the first object of each
// record kind. They are data of the format: this is their one table.
#pragma once

#include "document/Document.h"

#include <string_view>

namespace torvane::archive {

// Indexed by entity kind - 1 (line to block insertion).
inline constexpr std::string_view kEntityClassNames[kEntityKindCount] = {
    "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock"};

inline constexpr std::string_view kBlockDefinitionClassName = "CDataList";

constexpr std::string_view ClassNameOf(EntityKind kind) {
    return kEntityClassNames[kind - 1];
}

} // namespace torvane::archive
