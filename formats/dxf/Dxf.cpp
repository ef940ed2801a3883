// SPDX-License-Identifier: MIT
#include "formats/dxf/Dxf.h"

#include "formats/dxf/DxfWriter.h"
#include "formats/archive/WriteRun.h"

namespace torvane {
namespace {

bool Write(const dxf::DrawingView& view, OutputFile& file, const DxfOptions& options,
           std::string* failureReason) {
    return archive::RunWriteInto(file, failureReason, [&](archive::ArchiveWriter& out) {
        dxf::DxfOutput dxf(out);
        dxf::DrawingWriter(dxf, view, options).write();
    });
}

} // namespace

bool WriteDxfFile(const JwwDocument& doc, OutputFile& file, const DxfOptions& options,
                  std::string* failureReason) {
    const dxf::DrawingView view{doc.layerGroups, doc.layers,           doc.header.writeLayerGroup,
                                doc.entities,    doc.blockDefinitions, PenTables::of(doc)};
    return Write(view, file, options, failureReason);
}

bool WriteDxfFile(const JwsDocument& doc, OutputFile& file, const DxfOptions& options,
                  std::string* failureReason) {
    const dxf::DrawingView view{
        doc.layerGroups, {}, 0, doc.entities, doc.blockDefinitions, PenTables::defaults()};
    return Write(view, file, options, failureReason);
}

} // namespace torvane
