// SPDX-License-Identifier: MIT
#include "render/RenderFile.h"

#include "files/ScratchFolder.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/EmbeddedImages.h"

namespace torvane::render {
namespace {

namespace fs = std::filesystem;

void NoteRead(RenderFileResult& result, bool complete, const ReadReport& report) {
    result.complete = complete;
    // A complete read leaves `reason` at its default. An incomplete one records the stop offset
    // and the reader's reason.
    if (!complete)
        result.reason = {messages::MessageId::DrawnAsFarAsRead,
                         {std::to_string(report.stopOffset), report.reason}};
}

// Bound pictures are stored gzip-compressed or not; a damaged one stays
// missing and gets a frame.
void UnpackPictures(const EmbeddedImageList& list) {
    // The report is discarded and exceptions are swallowed, so a damaged picture only loses its
    // image and rendering goes on.
    ImageReport ignored;
    try {
        DecompressEmbeddedImages(list, ignored);
    } catch (const std::exception&) {
    }
}

} // namespace

RenderFileResult RenderDrawingFile(const fs::path& path, std::ostream& out, RenderOptions options) {
    RenderFileResult result;
    // A bare file name has no parent; "." keeps the lookup in the current folder.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (IsJwsFile(path)) {
        JwsDocument figure;
        NoteRead(result, ReadJwsFile(figure, path), figure.report);
        options.imageFolders.push_back(folder);
        result.sheet = RenderSvg(figure, out, options);
        result.rendered = true;
        return result;
    }
    if (!IsJwwFile(path)) {
        // Neither format: an existing file is reported as not a drawing, and `rendered` stays
        // false.
        result.reason = {fs::exists(path) ? messages::MessageId::NotADrawing
                                          : messages::MessageId::NoSuchFile,
                         {}};
        return result;
    }
    JwwDocument doc;
    ScratchFolder scratch;
    JwwReadOptions read;
    // Extraction happens only when pictures are wanted and the scratch folder has a path.
    // Otherwise pictures come from the drawing's folder alone.
    if (options.pictures && !scratch.path().empty()) {
        doc.images.destinationFolder = scratch.path().string() + "/";
        read.extractImages = true;
    }
    NoteRead(result, ReadJwwFile(doc, path, read), doc.report);
    // A version still at its default means the header was never read, so nothing is drawn.
    if (doc.header.version == FormatVersion{}) {
        result.reason = {messages::MessageId::CannotBeRead, {doc.report.reason}};
        return result;
    }
    if (read.extractImages) {
        UnpackPictures(doc.images);
        // The scratch folder goes before the drawing's folder, so extracted pictures are found
        // first. `scratch` outlives RenderSvg below.
        options.imageFolders.push_back(scratch.path());
    }
    options.imageFolders.push_back(folder);
    result.sheet = RenderSvg(doc, out, options);
    result.rendered = true;
    return result;
}

} // namespace torvane::render
