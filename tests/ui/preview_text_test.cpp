// SPDX-License-Identifier: MIT
// The preview draws texts through Qt SVG, which ignores letter spacing and
// the positions of tspans: a spaced text must still reach its stored end.
#include "formats/jww/Jww.h"
#include "render/RenderSvg.h"
#include "support/DrawingBuilder.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

constexpr int kPixelsPerMm = 10;

// Leftmost and rightmost columns (in millimetres) with ink in the rows
// between `top` and `bottom` (millimetres from the sheet's top).
std::pair<double, double> InkColumns(const QImage& image, double top, double bottom) {
    int left = image.width(), right = -1;
    for (int y = int(top * kPixelsPerMm); y < int(bottom * kPixelsPerMm); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                left = std::min(left, x), right = std::max(right, x);
    return {double(left) / kPixelsPerMm, double(right + 1) / kPixelsPerMm};
}

TEST(PreviewText, QtSvgDrawsSpacedTextsToTheirStoredEnd) {
    // Twenty one-byte characters of 1.5 mm with 1 mm between them: 49 mm.
    JwwBuilder b(700);
    b.header.values.paperSize = 4; // A4: 297 x 210, the origin at (148.5, 105)
    for (LayerGroup& g : b.header.layerGroups)
        g.state = 2;
    for (Layer& l : b.header.layers)
        l.state = 2;
    Text t;
    t.common.lineType = 1;
    t.common.lineColor = 2;
    t.startX = -100, t.startY = 0, t.endX = -51, t.endY = 0;
    t.width = 3, t.height = 3, t.spacing = 2;
    t.text = std::string(20, 'M');
    b.add(t);
    TempDir dir;
    JwwDocument doc;
    ASSERT_TRUE(ReadJwwFile(doc, dir.write("spaced.jww", b.build())));

    QSvgRenderer renderer;
    ASSERT_TRUE(renderer.load(QByteArray::fromStdString(render::RenderSvgText(doc))));
    QImage image(297 * kPixelsPerMm, 210 * kPixelsPerMm, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    const auto [left, right] = InkColumns(image, 105 - 3, 105);
    EXPECT_NEAR(left, 148.5 - 100, 0.5);
    // The last "M" fills most of its 1.5 mm cell.
    EXPECT_NEAR(right, 148.5 - 51, 0.5);
}

} // namespace
} // namespace torvane::testing
