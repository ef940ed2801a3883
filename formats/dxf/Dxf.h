// SPDX-License-Identifier: MIT
// DXF drawings (ASCII, AutoCAD R2000, code page 932) of a Jw_cad drawing or
// figure, for CAD programs that cannot read Jw_cad's own format.
#pragma once

#include "document/Document.h"
#include "document/JwsDocument.h"
#include "files/OutputFile.h"
#include "formats/jww/Jww.h"
#include "messages/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// A picture file that an IMAGE shows.
struct DxfPicture {
    std::string fileName; // CP932, as the DXF names it: relative to the DXF's folder
    uint32_t width = 0;   // pixels
    uint32_t height = 0;
};

// Finds the file that a picture text names (CP932, as ParseImageText gives
// it); nothing when there is none whose size in pixels is known.
using DxfPictureLookup = std::function<std::optional<DxfPicture>(std::string_view name)>;

struct DxfOptions {
    // Coordinates in paper millimetres; by default each entity is at its
    // real size: paper millimetres times the scale of its layer group.
    bool paperUnits = false;
    // Without it, or when it finds nothing, a picture is written as the
    // frame and name that the render draws for a missing picture.
    DxfPictureLookup pictures;
};

// Writes the drawing as DXF into an open output file, which the caller
// commits: the file is complete when this succeeds; otherwise
// the failure says why. The document is not changed.
Result<void> WriteDxfFile(const JwwDocument& doc, OutputFile& file, const DxfOptions& options);

// The same for a figure, which has no layers and no pen tables of its own.
Result<void> WriteDxfFile(const JwsDocument& doc, OutputFile& file, const DxfOptions& options);

namespace dxf {
class Survey;
}

// What the first pass over a drawing keeps for its DXF in place of the
// entities of its list: what the writer must know of them before it writes
// them, and where the list begins.
struct DxfDrawingScan {
    DxfDrawingScan();
    ~DxfDrawingScan();
    DxfDrawingScan(DxfDrawingScan&&) noexcept;
    DxfDrawingScan& operator=(DxfDrawingScan&&) noexcept;

    uint64_t entityListOffset = 0;
    bool keepCharactersWithoutCp932 = false; // as the first pass read the strings
    std::unique_ptr<dxf::Survey> survey;
};

// Reads a drawing as ReadJwwFile does, images included, but surveys the
// entities of its list (`dxfOptions` gives the units) in place of keeping
// them; doc.blockDefinitions holds the block definitions. The report is the
// one ReadJwwFile would give.
bool ScanJwwFileForDxf(JwwDocument& doc, DxfDrawingScan& scan, const std::filesystem::path& path,
                       const JwwReadOptions& readOptions, const DxfOptions& dxfOptions);

// Writes the drawing that ScanJwwFileForDxf read completely into `doc` and
// `scan` as DXF, reading its entity list from `source` a second time and
// writing each entity as soon as it is read, with `rewriteImageText`
// applied to the content of every text entity first (not to dimension
// texts): the same bytes as WriteDxfFile of the whole document. Fails with
// the reason, and nothing complete in `file`, when the source no longer
// holds what the first pass found.
Result<void> StreamDxfFile(const JwwDocument& doc, const DxfDrawingScan& scan,
                           const std::filesystem::path& source, OutputFile& file,
                           const DxfOptions& options, const ImageTextRewrite& rewriteImageText,
                           const OpenedFile* opened = nullptr);

} // namespace torvane
