// SPDX-License-Identifier: MIT
// Writes the demo drawings of samples/ with the project's own writer:
//   house-plan.jww    blocks and SXF dimensions
//   site-photo.jww    a gzip-compressed bound image and its image text
//
//   make_samples FOLDER
#include "formats/jww/Jww.h"
#include "support/GzipFixture.h"

#include <cstdio>
#include <filesystem>

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Copies exactly eight signature bytes, leaving out the literal's terminating NUL, then gives each
// layer group scale 100 and each pen and text type the same sizes.
JwwDocument NewDrawing(std::string memo) {
    JwwDocument doc;
    ClearDocument(doc);
    const char signature[] = "JwwData.";
    std::copy(signature, signature + 8, doc.header.signature.begin());
    doc.header.version = kVersion700;
    doc.header.memo = std::move(memo);
    for (int g = 0; g < kLayerGroupCount; ++g)
        doc.layerGroups[g].scale = 100;
    for (Pen& pen : doc.pens) {
        pen.width = 1;
        pen.printWidth = 1;
        pen.pointRadius = 0.3;
    }
    for (TextStyle& type : doc.textTypes) {
        type.width = type.height = 3;
        type.color = 1;
    }
    return doc;
}

EntityAttributes Attributes(uint16_t color = 1, uint8_t lineType = 1) {
    EntityAttributes c;
    c.lineType = lineType;
    c.lineColor = color;
    c.lineWidth = 1;
    return c;
}

// Attributes gives width 1 and line type 1 unless told otherwise, so only the colour varies here.
Line MakeLine(double x1, double y1, double x2, double y2, uint16_t color = 1) {
    return Line{Attributes(color), x1, y1, x2, y2};
}

Text MakeText(double x, double y, std::string content) {
    Text t;
    t.common = Attributes(2);
    t.startX = x;
    t.startY = y;
    // The end point assumes 3 units per byte: a 4-byte text ends 12 units past its start.
    t.endX = x + 3.0 * static_cast<double>(content.size());
    t.endY = y;
    t.textType = 2;
    t.width = t.height = 3;
    t.fontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E"; // ＭＳ ゴシック
    t.text = std::move(content);
    return t;
}

// An extended dimension with its extension lines and base points.
Dimension MakeDimension(double x1, double x2, double y) {
    // Everything is drawn in colour 103; the text shows the width cut to an integer, so 0 to 7280
    // reads "7280", placed at the midpoint one unit above the line.
    Dimension d;
    d.common = Attributes(103);
    d.line = MakeLine(x1, y, x2, y, 103);
    d.text = MakeText((x1 + x2) / 2, y + 1, std::to_string(static_cast<int>(x2 - x1)));
    DimensionSxf& sxf = d.sxf.emplace();
    sxf.mode = 1;
    // Both extension lines rise from y = 0 to two units past the dimension line.
    sxf.extensionLines[0] = MakeLine(x1, 0, x1, y + 2, 103);
    sxf.extensionLines[1] = MakeLine(x2, 0, x2, y + 2, 103);
    for (int i = 0; i < 4; ++i) {
        sxf.points[i].common = Attributes(103);
        // Points come out as (x1, y), (x2, y), (x1, 0), (x2, 0): odd indices take x2, the first
        // two take y.
        sxf.points[i].x = i % 2 ? x2 : x1;
        sxf.points[i].y = i < 2 ? y : 0;
    }
    return d;
}

bool WriteHousePlan(const fs::path& path) {
    // The door block is numbered 1, and the insert below refers to it through definitionNumber =
    // 1.
    JwwDocument doc = NewDrawing("\x95\xBD\x96\xCA\x90\x7D"); // 平面図
    BlockDefinition door;
    door.number = 1;
    door.name = "door";
    door.entities.add(MakeLine(0, 0, 900, 0));
    Arc swing;
    swing.common = Attributes(1, 2);
    swing.radius = 900;
    // A quarter turn (π/2) in radians, drawn with line type 2.
    swing.arcAngle = 1.5707963267948966;
    swing.flatness = 1;
    door.entities.add(swing);
    door.entities.add(MakeDimension(0, 900, -300));
    doc.blockDefinitions.push_back(door);

    // The dimension of the outline sits at h + 600 = 6060, above the top wall.
    const double w = 7280, h = 5460;
    doc.entities.add(MakeLine(0, 0, w, 0, 31 + 70)); // an SXF colour as well
    doc.entities.add(MakeLine(w, 0, w, h));
    doc.entities.add(MakeLine(w, h, 0, h));
    doc.entities.add(MakeLine(0, h, 0, 0));
    doc.entities.add(MakeDimension(0, w, h + 600));
    doc.entities.add(MakeText(3000, 2500, "\x97\x6D\x8E\xBA")); // 洋室
    BlockInsert insert;
    insert.common = Attributes();
    insert.x = 1820;
    insert.scaleX = insert.scaleY = 1;
    insert.definitionNumber = 1;
    doc.entities.add(insert);
    return WriteJwwFile(doc, path, kVersion700).ok();
}

// A tiny 24-bit bitmap: 8 x 8 pixels of a colour ramp.
std::vector<uint8_t> Bitmap() {
    // Each 8-pixel row holds 24 bytes, a multiple of 4, so rows need no padding; the file is 54 +
    // 192 = 246 bytes.
    const int width = 8, height = 8, row = width * 3;
    std::vector<uint8_t> out = {'B', 'M'};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(54 + row * height, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(row * height, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // Values wrap in uint8_t: x = 23, y = 7 gives 440, stored as 184.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < row; ++x)
            out.push_back(static_cast<uint8_t>(x * 10 + y * 30));
    return out;
}

bool WriteSitePhoto(const fs::path& path) {
    JwwDocument doc = NewDrawing("site photo");
    doc.entities.add(MakeLine(0, 0, 1000, 0));
    // The image text names photo_jpg.bmp, the same name given to the gzip member of the embedded
    // entry "photo_jpg.bmp.gz".
    doc.entities.add(MakeText(0, 0, "^@BM%temp%photo_jpg.bmp,200,150,0,0,1,0"));
    std::vector<EmbeddedImageData> images = {
        {"photo_jpg.bmp.gz", testing::Gzip(Bitmap(), {"photo_jpg.bmp", 0})}};
    return WriteJwwFile(doc, path, kVersion700, images).ok();
}

} // namespace

// Returns 2 for a wrong argument count and 1 when a drawing fails; the && skips the site photo
// once the house plan fails, and create_directories throws if the folder cannot be made.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples FOLDER\n");
        return 2;
    }
    fs::path folder = argv[1];
    fs::create_directories(folder);
    bool ok =
        WriteHousePlan(folder / "house-plan.jww") && WriteSitePhoto(folder / "site-photo.jww");
    return ok ? 0 : 1;
}
