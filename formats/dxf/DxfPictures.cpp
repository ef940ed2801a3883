// SPDX-License-Identifier: MIT
// Picture texts ("^@BM" name "," width "," height): an IMAGE of the file
// the picture text names, found beside the DXF, with what AutoCAD keeps
// for it (an IMAGEDEF per file in the named dictionary ACAD_IMAGE_DICT, an
// IMAGEDEF_REACTOR per IMAGE, the RASTERVARIABLES under ACAD_IMAGE_VARS,
// their classes); where no file of a known size in pixels is found, the
// frame and name that the render draws for a missing picture.
#include "adjust/ImageText.h"
#include "formats/dxf/DxfGeometry.h"
#include "formats/dxf/DxfNames.h"
#include "formats/dxf/DxfWriter.h"

#include <algorithm>

namespace torvane::dxf {
namespace {

// Below its baseline a glyph's cell reaches this share of its height.
constexpr double kDescent = 0.12;
// Show the image, also when it is not aligned with the screen.
constexpr int kImageShown = 1 | 2;
constexpr int kRectangularClip = 1;
constexpr int kDefaultBrightness = 50, kDefaultContrast = 50;
constexpr int kRasterUnitsMillimetres = 1;
constexpr int kHighQuality = 1;

// The class of each object the pictures need: name, C++ class, proxy
// flags, whether it is an entity; as AutoCAD writes them.
struct ObjectClass {
    std::string_view name, cppName;
    int proxyFlags;
    bool entity;
};
constexpr ObjectClass kImageClasses[] = {
    {"IMAGE", "AcDbRasterImage", 2175, true},
    {"IMAGEDEF", "AcDbRasterImageDef", 0, false},
    {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", 1, false},
    {"RASTERVARIABLES", "AcDbRasterVariables", 0, false},
};

// The name of a picture file without its folders and extension.
std::string_view Stem(std::string_view fileName) {
    fileName = FileNamePart(fileName);
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

} // namespace

bool DrawingWriter::picture(const Text& t, const Placement& at) {
    const std::optional<ImageTextPlacement> placement = ParseImageText(t.text);
    if (!placement)
        return false;
    if (IsAuxiliary(t.common) || !Finite({t.startX, t.startY, t.angle}))
        return true;
    std::optional<DxfPicture> found;
    if (options_.pictures)
        found = options_.pictures(placement->name);
    if (found && found->width > 0 && found->height > 0 && !found->fileName.empty())
        image(t, *found, placement->width, placement->height, at);
    else
        pictureFrame(t, FileNamePart(placement->name), placement->width, placement->height, at);
    return true;
}

void DrawingWriter::image(const Text& t, const DxfPicture& found, double width, double height,
                          const Placement& at) {
    auto [known, added] = pictureByFile_.try_emplace(found.fileName, pictureFiles_.size());
    if (added) {
        std::string entry = SymbolName(Stem(found.fileName), "image");
        const std::string base = entry;
        for (int n = 2; std::any_of(pictureFiles_.begin(), pictureFiles_.end(),
                                    [&](const PictureFile& f) { return f.entryName == entry; });
             ++n)
            entry = base + "(" + std::to_string(n) + ")";
        pictureFiles_.push_back({found.fileName, entry, found.width, found.height, next(), {}});
    }
    PictureFile& file = pictureFiles_[known->second];
    const Handle reactor = next();
    file.reactors.push_back(reactor);

    // The picture's lower left corner, and one pixel along and up it.
    const double k = at.scale;
    const double angle = t.angle * kDegree;
    const double ax = std::cos(angle), ay = std::sin(angle);
    const double pixelAlong = width * k / file.width, pixelUp = height * k / file.height;
    reactorOwners_.push_back({reactor, nextHandle_}); // the IMAGE's own handle
    common("IMAGE", t.common, at, pens_.colour(t.common.lineColor), false);
    out_.text(100, "AcDbRasterImage");
    out_.integer(90, 0);
    out_.point(10, t.startX * k, t.startY * k);
    out_.point(11, ax * pixelAlong, ay * pixelAlong);
    out_.point(12, -ay * pixelUp, ax * pixelUp);
    out_.real(13, file.width);
    out_.real(23, file.height);
    out_.handle(340, file.definition);
    out_.integer(70, kImageShown);
    out_.integer(280, 0);
    out_.integer(281, kDefaultBrightness);
    out_.integer(282, kDefaultContrast);
    out_.integer(283, 0);
    out_.handle(360, reactor);
    // The whole picture: pixel centres from (0, 0), so its edges half a pixel out.
    out_.integer(71, kRectangularClip);
    out_.integer(91, 2);
    out_.real(14, -0.5);
    out_.real(24, -0.5);
    out_.real(14, file.width - 0.5);
    out_.real(24, file.height - 0.5);
}

void DrawingWriter::pictureFrame(const Text& t, std::string_view name, double width, double height,
                                 const Placement& at) {
    // The picture's frame, crossed, and the file's name.
    const double angle = t.angle * kDegree;
    const double ax = std::cos(angle), ay = std::sin(angle);
    const double ux = -ay, uy = ax;
    const double x0 = t.startX, y0 = t.startY;
    const double xs[4] = {x0, x0 + ax * width, x0 + ax * width + ux * height, x0 + ux * height};
    const double ys[4] = {y0, y0 + ay * width, y0 + ay * width + uy * height, y0 + uy * height};
    Line edge;
    edge.common = t.common;
    const int ends[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
    for (const auto& [a, b] : ends) {
        edge.startX = xs[a], edge.startY = ys[a], edge.endX = xs[b], edge.endY = ys[b];
        line(edge, at);
    }
    const double size = std::min(height / 6, 5.0);
    const double up = size * (0.5 + kDescent);
    TextPiece label;
    label.content = std::string(name);
    label.x = label.endX = x0 + ux * up;
    label.y = label.endY = y0 + uy * up;
    label.height = size;
    label.angle = angle;
    textPiece(t, label, at, 0);
}

void DrawingWriter::imageClasses() {
    for (const ObjectClass& c : kImageClasses) {
        out_.text(0, "CLASS");
        out_.text(1, c.name);
        out_.text(2, c.cppName);
        out_.text(3, "ISM");
        out_.integer(90, c.proxyFlags);
        out_.integer(280, 0);
        out_.integer(281, c.entity ? 1 : 0);
    }
}

void DrawingWriter::imageObjects() {
    dictionary(fixed_.imageDictionary, fixed_.rootDictionary);
    for (const PictureFile& file : pictureFiles_) {
        out_.text(3, file.entryName);
        out_.handle(350, file.definition);
    }
    out_.text(0, "RASTERVARIABLES");
    out_.handle(5, fixed_.imageVariables);
    out_.text(102, "{ACAD_REACTORS");
    out_.handle(330, fixed_.rootDictionary);
    out_.text(102, "}");
    out_.handle(330, fixed_.rootDictionary);
    out_.text(100, "AcDbRasterVariables");
    out_.integer(90, 0);
    out_.integer(70, 0);
    out_.integer(71, kHighQuality);
    out_.integer(72, kRasterUnitsMillimetres);
    for (const PictureFile& file : pictureFiles_) {
        out_.text(0, "IMAGEDEF");
        out_.handle(5, file.definition);
        out_.text(102, "{ACAD_REACTORS");
        out_.handle(330, fixed_.imageDictionary);
        for (Handle reactor : file.reactors)
            out_.handle(330, reactor);
        out_.text(102, "}");
        out_.handle(330, fixed_.imageDictionary);
        out_.text(100, "AcDbRasterImageDef");
        out_.integer(90, 0);
        out_.text(1, file.fileName);
        out_.real(10, file.width);
        out_.real(20, file.height);
        out_.real(11, 1);
        out_.real(21, 1);
        out_.integer(280, 1);
        out_.integer(281, 0);
    }
    for (const auto& [reactor, image] : reactorOwners_) {
        out_.text(0, "IMAGEDEF_REACTOR");
        out_.handle(5, reactor);
        out_.handle(330, image);
        out_.text(100, "AcDbRasterImageDefReactor");
        out_.integer(90, 2);
        out_.handle(330, image);
    }
}

} // namespace torvane::dxf
