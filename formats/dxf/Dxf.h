// SPDX-License-Identifier: MIT
// DXF drawings (ASCII, AutoCAD R2000, code page 932) of a Jw_cad drawing or
// figure, for CAD programs that cannot read Jw_cad's own format.
#pragma once

#include "document/Document.h"
#include "document/JwsDocument.h"
#include "files/OutputFile.h"

#include <string>

namespace torvane {

struct DxfOptions {
    // Coordinates in paper millimetres; by default each entity is at its
    // real size: paper millimetres times the scale of its layer group.
    bool paperUnits = false;
};

// Writes the drawing as DXF into an open output file, which the caller
// commits: the file is complete when this returns true; otherwise
// `failureReason` says why. The document is not changed.
bool WriteDxfFile(const JwwDocument& doc, OutputFile& file, const DxfOptions& options,
                  std::string* failureReason = nullptr);

// The same for a figure, which has no layers and no pen tables of its own.
bool WriteDxfFile(const JwsDocument& doc, OutputFile& file, const DxfOptions& options,
                  std::string* failureReason = nullptr);

} // namespace torvane
