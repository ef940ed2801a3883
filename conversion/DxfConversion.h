// SPDX-License-Identifier: MIT
// Conversion of one drawing or figure into a DXF file, with the safety of
// the conversions to older versions: refusals, temporary file, ".BAK".
#pragma once

#include "conversion/Conversion.h"

#include <filesystem>

namespace torvane {

// The DXF file that `source` becomes in `folder`: its name with ".dxf".
std::filesystem::path DxfDestination(const std::filesystem::path& source,
                                     const std::filesystem::path& folder);

// Reads the drawing (`figure` false) or figure `source` whole and writes it
// as DXF to `destination` (settings.dxfPaperUnits chooses the units), the
// way ConvertJwwFile and ConvertJwsFile write a version: the same refusals,
// a temporary file, the previous file kept as ".BAK", and a drawing's
// embedded images extracted and placed beside the DXF in the same locked
// step as it, their texts naming the placed files. writtenVersion stays 0.
ConversionOutcome ConvertToDxf(const std::filesystem::path& source,
                               const std::filesystem::path& destination, bool figure,
                               ConversionJob& job);

} // namespace torvane
