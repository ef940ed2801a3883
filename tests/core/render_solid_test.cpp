// SPDX-License-Identifier: MIT
// Round solids, built byte by byte: the outline each kind fills on the sheet.
#include "formats/jws/Jws.h"
#include "render/RenderFile.h"
#include "render/RenderSvg.h"
#include "support/DrawingBuilder.h"
#include "support/MessageChecks.h"
#include "support/SvgElements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = std::numbers::pi;

EntityAttributes SolidAttributes(uint8_t lineType, uint16_t lineColor = 2) {
    EntityAttributes a;
    a.lineType = lineType;
    a.lineColor = lineColor;
    a.lineWidth = 1;
    return a;
}

// A round solid as the file holds it: centre, radius, flatness, tilt, start
// angle, arc angle and the last number, whose meaning the line type gives.
Solid RoundSolid(uint8_t lineType, double radius, double start, double sweep, double last,
                 double flatness = 1, double tilt = 0) {
    return Solid{SolidAttributes(lineType), {0, 0, radius, flatness, tilt, start, sweep, last}, 0};
}

class RenderSolids : public ::testing::Test {
protected:
    // Draws `solids` on an A3 sheet, whose centre (210, 148.5) is the origin.
    std::vector<SvgElement> draw(const std::vector<Solid>& solids, bool monochrome = false) {
        JwwBuilder b(700);
        b.header.values.paperSize = 3;
        for (LayerGroup& g : b.header.layerGroups)
            g.state = 2;
        for (Layer& l : b.header.layers)
            l.state = 2;
        b.header.pens[2] = {0, 1, 0x000000, 2, 0.3};
        for (const Solid& s : solids)
            b.add(s);
        std::ostringstream svg;
        render::RenderOptions options;
        options.monochrome = monochrome;
        const render::RenderFileResult result =
            render::RenderDrawingFile(dir_.write("solids.jww", b.build()), svg, options);
        EXPECT_TRUE(result.rendered) << result.reason;
        return DrawnElements(svg.str());
    }

    TempDir dir_;
};

TEST_F(RenderSolids, FillsEachKindOfRoundSolid) {
    // Radius 10 around the origin; the arcs turn against SVG's positive sense
    // because the sheet's y points down.
    struct Case {
        const char* kind;
        Solid solid;
        const char* outline;
    };
    const Case cases[] = {
        {"whole", RoundSolid(101, 10, 0, 2 * kPi, 100),
         "M220 148.5A10 10 0 0 0 200 148.5A10 10 0 0 0 220 148.5Z"},
        {"mode 100 whatever the arc", RoundSolid(101, 10, 0, kPi / 2, 100),
         "M220 148.5A10 10 0 0 0 200 148.5A10 10 0 0 0 220 148.5Z"},
        {"sector", RoundSolid(101, 10, 0, kPi / 2, 0),
         "M210 148.5L220 148.5A10 10 0 0 0 210 138.5Z"},
        {"sector of a negative arc", RoundSolid(101, 10, kPi / 2, -kPi / 2, 0),
         "M210 148.5L220 148.5A10 10 0 0 0 210 138.5Z"},
        {"segment", RoundSolid(101, 10, 0, kPi / 2, 5), "M220 148.5A10 10 0 0 0 210 138.5Z"},
        // Outside the quarter arc, inside the corner of the square around it.
        {"outside", RoundSolid(101, 10, 0, kPi / 2, -1),
         "M220 148.5A10 10 0 0 0 210 138.5L210 138.5L220 138.5L220 148.5Z"},
        {"outside of a whole circle", RoundSolid(101, 10, 0, 2 * kPi, -1),
         "M220 138.5L200 138.5L200 158.5L220 158.5Z"
         "M220 148.5A10 10 0 0 0 200 148.5A10 10 0 0 0 220 148.5Z"},
        // Rings: the last number is the inner radius.
        {"whole ring", RoundSolid(105, 10, 0, 2 * kPi, 4),
         "M220 148.5A10 10 0 0 0 200 148.5A10 10 0 0 0 220 148.5Z"
         "M214 148.5A4 4 0 0 0 206 148.5A4 4 0 0 0 214 148.5Z"},
        {"half ring", RoundSolid(106, 10, 0, kPi, 4),
         "M220 148.5A10 10 0 0 0 200 148.5L206 148.5A4 4 0 0 1 214 148.5Z"},
    };
    for (const Case& c : cases) {
        const std::vector<SvgElement> drawn = draw({c.solid});
        ASSERT_EQ(drawn.size(), 1u) << c.kind;
        EXPECT_EQ(drawn[0].tag, "path") << c.kind;
        EXPECT_EQ(drawn[0].attributes.at("d"), c.outline) << c.kind;
        EXPECT_EQ(drawn[0].attributes.at("fill"), "#000000") << c.kind;
        EXPECT_EQ(drawn[0].attributes.at("fill-rule"), "evenodd") << c.kind;
    }
}

TEST_F(RenderSolids, DrawsARimSolidAsALineOfItsColour) {
    Solid rim = RoundSolid(111, 10, 0, kPi / 2, 0);
    rim.common.lineColor = 10;
    rim.rgb = 0x00ff00; // COLORREF green
    Solid whole = RoundSolid(111, 10, 0, kPi / 2, 100);
    const std::vector<SvgElement> drawn = draw({rim, whole});
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].attributes.at("d"), "M220 148.5A10 10 0 0 0 210 138.5");
    EXPECT_EQ(drawn[0].attributes.at("stroke"), "#00ff00");
    EXPECT_EQ(drawn[0].attributes.count("fill"), 0u);
    EXPECT_EQ(drawn[1].attributes.at("d"),
              "M220 148.5A10 10 0 0 0 200 148.5A10 10 0 0 0 220 148.5Z");
}

TEST_F(RenderSolids, FlattensAndTiltsARoundSolidAsAnArc) {
    // Half as flat, tilted a right angle: the long axis upright.
    const std::vector<SvgElement> drawn =
        draw({RoundSolid(101, 10, 0, 2 * kPi, 100, 0.5, kPi / 2)});
    ASSERT_EQ(drawn.size(), 1u);
    std::istringstream d(drawn[0].attributes.at("d"));
    char move = 0, arc = 0;
    double x0, y0, rx, ry, rotation;
    d >> move >> x0 >> y0 >> arc >> rx >> ry >> rotation;
    EXPECT_NEAR(x0, 210, 1e-3);
    EXPECT_NEAR(y0, 138.5, 1e-3);
    EXPECT_NEAR(rx, 10, 1e-3);
    EXPECT_NEAR(ry, 5, 1e-3);
    EXPECT_NEAR(std::fmod(std::abs(rotation), 180), 90, 1e-3);
}

TEST_F(RenderSolids, FillsWithTheSolidsOwnColourOrBlackInMonochrome) {
    Solid coloured = RoundSolid(101, 10, 0, 2 * kPi, 100);
    coloured.common.lineColor = 10;
    coloured.rgb = 0xff0000; // COLORREF blue
    EXPECT_EQ(draw({coloured})[0].attributes.at("fill"), "#0000ff");
    EXPECT_EQ(draw({coloured}, true)[0].attributes.at("fill"), "#000000");
}

TEST_F(RenderSolids, LeavesOutRoundSolidsWithoutARadius) {
    EXPECT_TRUE(draw({RoundSolid(101, 0, 0, 2 * kPi, 100), RoundSolid(105, -3, 0, kPi, 1),
                      RoundSolid(101, std::nan(""), 0, kPi, 0)})
                    .empty());
}

TEST(RenderFigureSolids, FigureSheetHoldsTheWholeCircle) {
    JwsDocument figure;
    ClearDocument(figure);
    figure.entities.add(RoundSolid(101, 10, 0, kPi / 2, 0));
    std::ostringstream svg;
    const render::SheetSize sheet = render::RenderSvg(figure, svg);
    // The circle's 20 x 20 with a margin of 5% of 20 on every side.
    EXPECT_DOUBLE_EQ(sheet.width, 22);
    EXPECT_DOUBLE_EQ(sheet.height, 22);
}

} // namespace
} // namespace torvane::testing
