// SPDX-License-Identifier: MIT
// Mapping of an entity's common attributes to the values written for a
// target version: extended line types and colours become standard ones for
// targets without SXF (below 4.20), and out-of-range values are reset for
// every target.
#pragma once

#include "document/Document.h"

#include <cstdint>

namespace torvane {

// Returns the attributes to write for an entity of `kind` (1 to 8, see
// EntityKind) in a file of `target`. The input is left untouched so a
// document can be written for several targets.
EntityAttributes MapEntityAttributes(const EntityAttributes& attributes, int32_t kind,
                                     FormatVersion target);

} // namespace torvane
