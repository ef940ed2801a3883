// SPDX-License-Identifier: MIT
// The renderer: drawings built byte by byte, read back and drawn, checked by
// the SVG elements and their coordinates on the sheet.
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "render/RenderFile.h"
#include "render/RenderSvg.h"
#include "support/DrawingBuilder.h"
#include "support/JwsBuilder.h"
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
using render::RenderOptions;

constexpr double kPi = std::numbers::pi;
// An A3 sheet: drawing coordinates (x, y) land on (210 + x, 148.5 - y).
constexpr double kCentreX = 210, kCentreY = 148.5;

// Line type 1 and colour 2 make an entity use pen 2, which Sheet makes black; layer and group
// choose visibility in the hidden-layer tests.
EntityAttributes Attributes(uint16_t layer = 0, uint16_t group = 0) {
    EntityAttributes a;
    a.lineType = 1;
    a.lineColor = 2;
    a.layer = layer;
    a.layerGroup = group;
    return a;
}

Line MakeSegment(double x1, double y1, double x2, double y2, EntityAttributes a = Attributes()) {
    return {a, x1, y1, x2, y2};
}

// A version-7 drawing on A3 whose layers all show, black pen 2.
JwwBuilder Sheet() {
    // Version 700 and paper code 3, the A3 sheet of the centre constants; state 2 shows every
    // group and layer, each group at scale 100.
    JwwBuilder b(700);
    b.header.values.paperSize = 3;
    for (LayerGroup& g : b.header.layerGroups)
        g.state = 2, g.scale = 100;
    for (Layer& l : b.header.layers)
        l.state = 2;
    b.header.pens[2] = {0, 1, 0x000000, 2, 0.3};
    // Pen 5 is magenta, reached by the text test through lineColor 5.
    b.header.pens[5] = {0, 1, 0xff00ff, 2, 0.3};
    return b;
}

class RenderDrawing : public ::testing::Test {
protected:
    // Writes the built drawing to a file, renders it as the program does, and keeps the result and
    // SVG text for checks on sheet size and raw markup.
    std::vector<SvgElement> draw(const JwwBuilder& builder, const RenderOptions& options = {}) {
        const fs::path path = dir_.write("drawing.jww", builder.build());
        std::ostringstream svg;
        result_ = render::RenderDrawingFile(path, svg, options);
        // EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that returns a
        // value; a failed render still returns whatever was drawn.
        EXPECT_TRUE(result_.rendered) << result_.reason;
        svg_ = svg.str();
        return DrawnElements(svg_);
    }

    TempDir dir_;
    render::RenderFileResult result_;
    std::string svg_;
};

TEST_F(RenderDrawing, PlacesALineFromThePaperCentreWithItsPen) {
    JwwBuilder b = Sheet();
    b.add(MakeSegment(0, 0, 10, 20));
    // (10, 20) lands at (220, 128.5): x adds to the centre and y is subtracted because the sheet's
    // y points down.
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    const SvgElement& line = drawn[0];
    EXPECT_EQ(line.tag, "line");
    EXPECT_DOUBLE_EQ(line.number("x1"), kCentreX);
    EXPECT_DOUBLE_EQ(line.number("y1"), kCentreY);
    EXPECT_DOUBLE_EQ(line.number("x2"), kCentreX + 10);
    EXPECT_DOUBLE_EQ(line.number("y2"), kCentreY - 20);
    EXPECT_EQ(line.attributes.at("stroke"), "#000000");
    EXPECT_EQ(line.attributes.count("stroke-dasharray"), 0u);
    EXPECT_DOUBLE_EQ(result_.sheet.width, 420);
    EXPECT_DOUBLE_EQ(result_.sheet.height, 297);
}

TEST_F(RenderDrawing, SheetFollowsThePaperSize) {
    struct Case {
        int32_t code;
        double width, height;
    };
    // Code 0 gives 1189 x 841, 4 gives 297 x 210, 8 gives 1682 x 1189, and an unknown code such as
    // 99 falls back to A3.
    for (const Case& c :
         {Case{0, 1189, 841}, Case{4, 297, 210}, Case{8, 1682, 1189}, Case{99, 420, 297}}) {
        JwwBuilder b = Sheet();
        b.header.values.paperSize = c.code;
        draw(b);
        EXPECT_DOUBLE_EQ(result_.sheet.width, c.width) << c.code;
        EXPECT_DOUBLE_EQ(result_.sheet.height, c.height) << c.code;
    }
}

TEST_F(RenderDrawing, DrawsLineTypesDashedFromTheirBitPatterns) {
    JwwBuilder b = Sheet();
    // 1100 0011: runs of two on, four off, two on: one dash of four, a gap of four.
    b.header.lineTypes[1] = {int32_t(0xc3c3c3c3), 8, 1, 12};
    // Line type 3 takes its pattern from the header's lineTypes[1]. The two on bits at the end of
    // each byte join the two at the start of the next, so dashes and gaps alternate four units
    // each.
    EntityAttributes dashed = Attributes();
    dashed.lineType = 3;
    b.add(MakeSegment(0, 0, 10, 0, dashed));
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    // Twelve six-hundredths of an inch in millimetres, 0.508 mm a unit, so each dash and gap is
    // about 2.032 mm.
    const double unit = 12 * 25.4 / 600;
    std::istringstream dashes(drawn[0].attributes.at("stroke-dasharray"));
    double on = 0, off = 0;
    dashes >> on >> off;
    EXPECT_NEAR(on, 4 * unit, 1e-3);
    EXPECT_NEAR(off, 4 * unit, 1e-3);
}

TEST_F(RenderDrawing, DrawsATiltedFlatArcAsAnEllipticalArc) {
    JwwBuilder b = Sheet();
    // Radius 10, half as flat, tilted 90°: a quarter from the top of the
    // tilted ellipse, (0, 10), to its left end, (-5, 0).
    Arc arc{Attributes(), 0, 0, 10, 0, kPi / 2, kPi / 2, 0.5, 0};
    b.add(arc);
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].tag, "path");
    std::istringstream d(drawn[0].attributes.at("d"));
    char m = 0, a = 0;
    double x0, y0, rx, ry, rotation, x1, y1;
    int large, sweep;
    // Parses M x y A rx ry rotation large sweep x y, which relies on the renderer separating these
    // numbers with spaces.
    d >> m >> x0 >> y0 >> a >> rx >> ry >> rotation >> large >> sweep >> x1 >> y1;
    EXPECT_NEAR(x0, kCentreX, 1e-3);
    EXPECT_NEAR(y0, kCentreY - 10, 1e-3);
    EXPECT_NEAR(x1, kCentreX - 5, 1e-3);
    EXPECT_NEAR(y1, kCentreY, 1e-3);
    EXPECT_NEAR(rx, 10, 1e-3);
    EXPECT_NEAR(ry, 5, 1e-3);
    EXPECT_NEAR(std::fmod(std::abs(rotation), 180), 90, 1e-3);
    // A quarter turn is less than half, so the large-arc flag is 0.
    EXPECT_EQ(large, 0);
    EXPECT_EQ(sweep, 0); // counter-clockwise on the drawing is against SVG's positive sense
}

TEST_F(RenderDrawing, DrawsFullCirclesAndEllipses) {
    JwwBuilder b = Sheet();
    // With a full sweep and the last field 1, flatness 1 gives a circle and flatness 0.5 an
    // ellipse; a tilt of π/6 appears as rotate(-30) about the sheet centre, negated because y is
    // flipped.
    b.add(Arc{Attributes(), 10, 0, 5, 0, 2 * kPi, 0, 1, 1});
    b.add(Arc{Attributes(), 0, 0, 10, 0, 2 * kPi, kPi / 6, 0.5, 1});
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].tag, "circle");
    EXPECT_DOUBLE_EQ(drawn[0].number("cx"), kCentreX + 10);
    EXPECT_DOUBLE_EQ(drawn[0].number("r"), 5);
    EXPECT_EQ(drawn[1].tag, "ellipse");
    EXPECT_NEAR(drawn[1].number("rx"), 10, 1e-3);
    EXPECT_NEAR(drawn[1].number("ry"), 5, 1e-3);
    EXPECT_EQ(drawn[1].attributes.at("transform"), "rotate(-30 210 148.5)");
}

TEST_F(RenderDrawing, PlacesATextAtItsAngleWithAnIpaFont) {
    JwwBuilder b = Sheet();
    Text text;
    text.common = Attributes();
    text.common.lineColor = 5;
    text.startX = 10, text.startY = 20;
    text.width = 3, text.height = 4, text.spacing = 0.5, text.angle = 30;
    // The face is given in CP932 bytes and must map to a font family starting with IPAGothic.
    text.fontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
    text.text = "A<&>\x93\xfa\x96\x7b";                                  // A<&>日本
    b.add(text);
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    const SvgElement& t = drawn[0];
    EXPECT_EQ(t.tag, "g");
    EXPECT_EQ(t.attributes.at("font-family").rfind("IPAGothic", 0), 0u);
    EXPECT_DOUBLE_EQ(t.number("font-size"), 4);
    // The fill comes from pen 5 through lineColor 5.
    EXPECT_EQ(t.attributes.at("fill"), "#ff00ff");
    // One glyph a character, each at its cell: one-byte characters take half
    // the width and half the spacing (1.5 + 0.25), two-byte ones all (3 + 0.5);
    // glyph units are the width's share of the height (0.75 mm).
    const std::vector<SvgElement> glyphs = ChildrenOf(t);
    ASSERT_EQ(glyphs.size(), 6u);
    const char* contents[] = {"A", "&lt;", "&amp;", "&gt;", "日", "本"};
    // A, <, & and > each advance 1.75, so 日 starts at 7 and 本 at 7 + 3.5 = 10.5.
    const double cells[] = {0, 1.75, 3.5, 5.25, 7, 10.5};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].tag, "text");
        EXPECT_EQ(glyphs[i].content, contents[i]);
        // A glyph at cell 0 may leave x out; x is in glyph units, so 1.75 mm is about 2.333 before
        // the 0.75 scale.
        const double x = glyphs[i].attributes.count("x") ? glyphs[i].number("x") : 0;
        EXPECT_NEAR(x * 0.75, cells[i], 1e-3) << i;
        // No y: every glyph sits on the group's baseline.
        EXPECT_EQ(glyphs[i].attributes.count("y"), 0u);
    }
    // Positions are given glyph by glyph, so no letter-spacing is needed.
    EXPECT_EQ(svg_.find("letter-spacing"), std::string::npos);
    // Baseline along 30° stretched to the width; glyph y down is the text's down.
    const std::array<double, 6> m = MatrixOf(t);
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    EXPECT_NEAR(m[0], 0.75 * c, 1e-4);
    EXPECT_NEAR(m[1], -0.75 * s, 1e-4);
    EXPECT_NEAR(m[2], s, 1e-4);
    EXPECT_NEAR(m[3], c, 1e-4);
    // The start point is the bottom of the glyph cell, just below the baseline.
    EXPECT_NEAR(m[4], kCentreX + 10 - 0.48 * s, 1e-3);
    // The baseline sits 0.12 of the 4 mm height, 0.48 mm, above the start point, so the origin is
    // the start point moved back along the down direction (s, c).
    EXPECT_NEAR(m[5], kCentreY - 20 - 0.48 * c, 1e-3);
}

// Width equal to height makes glyph units millimetres, so positions compare directly.
Text PlainText(std::string cp932, std::string face = "") {
    Text text;
    text.common = Attributes();
    text.width = 4, text.height = 4;
    text.fontName = std::move(face);
    text.text = std::move(cp932);
    return text;
}

TEST_F(RenderDrawing, AppliesCodesInsteadOfDrawingThem) {
    JwwBuilder b = Sheet();
    // "^u" itself is not drawn; the character after it comes out small and raised, as checked
    // below.
    b.add(PlainText("m^u2"));
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<SvgElement> glyphs = ChildrenOf(drawn[0]);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].content, "m");
    EXPECT_EQ(glyphs[1].content, "2");
    // Half as large, right after the "m", its cell's bottom half way up.
    EXPECT_DOUBLE_EQ(glyphs[1].number("font-size"), 2);
    // "m" is one byte, half the width 4, so "2" starts at x 2; its size is half the height.
    EXPECT_DOUBLE_EQ(glyphs[1].number("x"), 2);
    // Negative y is up: its cell bottom 2 above the main cell bottom, with descents 0.12 x 2 and
    // 0.12 x 4, puts its baseline 2 + 0.24 - 0.48 = 1.76 above the main one.
    EXPECT_NEAR(glyphs[1].number("y"), -(2 + 0.12 * 2 - 0.12 * 4), 1e-9);
}

TEST_F(RenderDrawing, SetsAVerticalFaceDownAColumnWithFullWidthCharactersUpright) {
    JwwBuilder b = Sheet();
    // A face starting with "@" is set vertically, and this Mincho face maps to IPAMincho.
    b.add(PlainText("\x8f\x63"
                    "A",
                    "@\x82\x6c\x82\x72 \x96\xbe\x92\xa9")); // 縦A, @ＭＳ 明朝
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].attributes.at("font-family"), "IPAMincho");
    // The text's line runs down the sheet (y grows), its up to the right.
    const std::array<double, 6> frame = MatrixOf(drawn[0]);
    // The frame (0, 1, -1, 0) sends the text's x down the sheet and its down to the left, so its
    // up is to the right.
    EXPECT_NEAR(frame[0], 0, 1e-9);
    EXPECT_NEAR(frame[1], 1, 1e-9);
    EXPECT_NEAR(frame[2], -1, 1e-9);
    EXPECT_NEAR(frame[3], 0, 1e-9);
    const std::vector<SvgElement> glyphs = ChildrenOf(drawn[0]);
    ASSERT_EQ(glyphs.size(), 2u);
    // The full-width character turned back upright, its em box filling the
    // first cell; the one-byte character lies along the line.
    const std::array<double, 6> upright = MatrixOf(glyphs[0]);
    EXPECT_DOUBLE_EQ(upright[0], 0);
    EXPECT_DOUBLE_EQ(upright[1], -1);
    EXPECT_DOUBLE_EQ(upright[2], 1);
    EXPECT_DOUBLE_EQ(upright[3], 0);
    // The full-width glyph gets the opposite quarter turn and stands upright; its down points
    // along the column, so with the baseline at 0.88 x 4 = 3.52 and a descent of 0.48 its em box
    // spans 0 to 4, the first cell.
    EXPECT_NEAR(upright[4], 0.88 * 4, 1e-9);
    EXPECT_EQ(glyphs[1].attributes.count("transform"), 0u);
    // The one-byte "A" starts after the full 4 mm cell and is not turned.
    EXPECT_DOUBLE_EQ(glyphs[1].number("x"), 4);
}

TEST_F(RenderDrawing, ExpandsNestedBlocksThroughTheirTransforms) {
    JwwBuilder b = Sheet();
    BlockDefinition inner;
    inner.number = 1;
    inner.entities.add(MakeSegment(0, 0, 1, 0));
    BlockDefinition outer;
    outer.number = 2;
    // The fields are position, x and y scale, angle and definition number: the inner block at (10,
    // 0), doubled.
    outer.entities.add(BlockInsert{Attributes(), 10, 0, 2, 2, 0, 1});
    b.addBlockDefinition(inner);
    b.addBlockDefinition(outer);
    // Outer block at the origin, turned 90° and stretched three times along x:
    // the inner line (10, 0)-(12, 0) becomes (30, 0)-(36, 0), then (0, 30)-(0, 36).
    b.add(BlockInsert{Attributes(), 0, 0, 3, 1, kPi / 2, 2});
    // A definition number that no block has draws nothing and does not stop the render.
    b.add(BlockInsert{Attributes(), 5, 5, 1, 1, 0, 77}); // no such definition
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].number("x1"), kCentreX, 1e-3);
    EXPECT_NEAR(drawn[0].number("y1"), kCentreY - 30, 1e-3);
    EXPECT_NEAR(drawn[0].number("x2"), kCentreX, 1e-3);
    EXPECT_NEAR(drawn[0].number("y2"), kCentreY - 36, 1e-3);
}

TEST_F(RenderDrawing, StopsAtABlockThatContainsItself) {
    JwwBuilder b = Sheet();
    BlockDefinition looping;
    looping.number = 1;
    looping.entities.add(MakeSegment(0, 0, 1, 1));
    // The definition inserts itself; exactly one line is drawn, so the nested insert adds nothing.
    looping.entities.add(BlockInsert{Attributes(), 1, 1, 1, 1, 0, 1});
    b.addBlockDefinition(looping);
    b.add(BlockInsert{Attributes(), 0, 0, 1, 1, 0, 1});
    EXPECT_EQ(draw(b).size(), 1u);
}

TEST_F(RenderDrawing, LeavesOutHiddenLayersAndLayerGroups) {
    JwwBuilder b = Sheet();
    // The layers table has 16 layers a group, indexed group x 16 + layer.
    b.header.layers[16 * 0 + 1].state = 0; // layer 1 of group 0
    b.header.layerGroups[2].state = 0;     // all of group 2
    // A hidden group still shows when it is the write group.
    b.header.layerGroups[3].state = 0;     // group 3, but written to
    b.header.values.writeLayerGroup = 3;
    b.add(MakeSegment(0, 0, 1, 0, Attributes(0, 0)));
    b.add(MakeSegment(0, 0, 2, 0, Attributes(1, 0)));
    b.add(MakeSegment(0, 0, 3, 0, Attributes(5, 2)));
    b.add(MakeSegment(0, 0, 4, 0, Attributes(5, 3)));
    const std::vector<SvgElement> drawn = draw(b);
    // Drawn: group 0 layer 0 (x 1) and group 3 (x 4); left out: layer 1 of group 0 and all of
    // group 2.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn[0].number("x2"), kCentreX + 1);
    EXPECT_DOUBLE_EQ(drawn[1].number("x2"), kCentreX + 4);
}

TEST_F(RenderDrawing, LayerGroupsOfDifferentScalesShareThePaper) {
    // Coordinates are millimetres on paper whatever the group's scale: a
    // group's scale says what a millimetre stands for, not where it is drawn.
    JwwBuilder b = Sheet();
    b.header.layerGroups[0].scale = 50;
    b.header.layerGroups[1].scale = 200;
    b.add(MakeSegment(0, 0, 10, 0, Attributes(0, 0)));
    b.add(MakeSegment(0, 0, 10, 0, Attributes(0, 1)));
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn[0].number("x2"), kCentreX + 10);
    EXPECT_DOUBLE_EQ(drawn[1].number("x2"), kCentreX + 10);
}

TEST_F(RenderDrawing, LeavesOutWhatJwCadNeverPrints) {
    JwwBuilder b = Sheet();
    EntityAttributes auxiliaryColour = Attributes(), auxiliaryType = Attributes();
    // Colour 9 and line type 9 each leave a line out on their own.
    auxiliaryColour.lineColor = 9;
    auxiliaryType.lineType = 9;
    b.add(MakeSegment(0, 0, 1, 0, auxiliaryColour));
    b.add(MakeSegment(0, 0, 1, 0, auxiliaryType));
    // The fourth field set to 1 makes a point temporary and leaves it out; the printed one at (2,
    // -3) becomes a circle of radius 0.3 at (212, 151.5).
    b.add(Point{Attributes(), 1, 1, 1, 0, 0, 0});  // temporary
    b.add(Point{Attributes(), 2, -3, 0, 0, 0, 0}); // printed
    const std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].tag, "circle");
    EXPECT_DOUBLE_EQ(drawn[0].number("cx"), kCentreX + 2);
    EXPECT_DOUBLE_EQ(drawn[0].number("cy"), kCentreY + 3);
    EXPECT_DOUBLE_EQ(drawn[0].number("r"), 0.3);
}

TEST_F(RenderDrawing, FillsSolidsWithTheirOwnColourOrBlackInMonochrome) {
    JwwBuilder b = Sheet();
    EntityAttributes own = Attributes();
    own.lineColor = 10;
    // The file holds corner 1, corner 4, corner 2, corner 3: a square, drawn
    // corner 1 to 4 around.
    b.add(Solid{own, {0, 0, 0, 10, 10, 0, 10, 10}, 0x0000ff}); // COLORREF red
    // Colour 2 ignores the solid's own colour and takes pen 2's black.
    b.add(Solid{Attributes(), {0, 0, 1, 0, 1, 1, 0, 1}, 0});
    std::vector<SvgElement> drawn = draw(b);
    ASSERT_EQ(drawn.size(), 2u);
    // Corners (0,0), (0,10), (10,0), (10,10) in the file's order give (0,0), (10,0), (10,10),
    // (0,10) around; COLORREF 0x0000ff keeps red in its low byte, written #ff0000.
    EXPECT_EQ(drawn[0].attributes.at("points"), "210,148.5 220,148.5 220,138.5 210,138.5");
    EXPECT_EQ(drawn[0].attributes.at("fill"), "#ff0000");
    EXPECT_EQ(drawn[1].attributes.at("fill"), "#000000");
    RenderOptions mono;
    mono.monochrome = true;
    drawn = draw(b, mono);
    EXPECT_EQ(drawn[0].attributes.at("fill"), "#000000");
}

TEST_F(RenderDrawing, DrawsDimensionsWithTheirSxfParts) {
    JwwBuilder b = Sheet();
    Dimension d;
    d.common = Attributes();
    d.line = MakeSegment(0, 0, 20, 0);
    d.text.common = Attributes();
    d.text.startX = 8, d.text.startY = 1, d.text.width = 2, d.text.height = 2;
    d.text.text = "20";
    DimensionSxf sxf;
    sxf.mode = 2;
    sxf.extensionLines[0] = MakeSegment(0, -5, 0, 1);
    sxf.extensionLines[1] = MakeSegment(20, -5, 20, 1);
    for (Point& p : sxf.points)
        p = Point{Attributes(), 0, 0, 0, 0, 0, 0};
    sxf.points[2].temporary = sxf.points[3].temporary = 1;
    d.sxf.emplace(sxf);
    b.add(d);
    // The second addition uses mode 0.
    d.sxf->mode = 0; // an ordinary dimension: line and text only
    b.add(d);
    const std::vector<SvgElement> drawn = draw(b);
    // The SXF dimension: its line, text, two extension lines, two end points.
    ASSERT_EQ(drawn.size(), 6u + 2u);
    // Eight elements: the SXF dimension gives its line, text, two extension lines and two circles
    // for its non-temporary points; the ordinary one adds a line and a text, and texts come out as
    // g groups.
    EXPECT_EQ(ElementsOf(drawn, "line").size(), 3u + 1u);
    EXPECT_EQ(ElementsOf(drawn, "g").size(), 2u);
    EXPECT_EQ(ElementsOf(drawn, "circle").size(), 2u);
}

// 14-byte file header, 40-byte info header, then pixel bytes in blue, green, red order and one
// padding byte to a four-byte row: 58 bytes, as the header says.
std::vector<uint8_t> TinyBitmap() {
    // A 1x1 24-bit BMP: file header, info header, one red pixel and its padding.
    return {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
            0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
            0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
}

TEST_F(RenderDrawing, ShowsBoundPicturesAndFramesMissingOnes) {
    JwwBuilder b = Sheet();
    Text picture;
    picture.common = Attributes();
    picture.startX = -10, picture.startY = -5, picture.height = 2, picture.width = 2;
    picture.text = "^@BM%temp%photo_bmp.bmp,40,30";
    b.add(picture);
    picture.text = "^@BMc:\\jww\\lost.bmp,40,30";
    b.add(picture);
    b.addImage("photo_bmp.bmp", TinyBitmap());
    std::vector<SvgElement> drawn = draw(b);
    const std::vector<SvgElement> images = ElementsOf(drawn, "image");
    ASSERT_EQ(images.size(), 1u) << svg_;
    // "Qk06" is the base64 of the bitmap's first bytes 'B', 'M', 58, so the data URI carries the
    // file itself.
    EXPECT_EQ(images[0].attributes.at("href").rfind("data:image/bmp;base64,Qk06", 0), 0u);
    // The start point (-10, -5) lands at (200, 153.5) and the picture rises 30 from there, so the
    // unit square is scaled 40 x 30 and moved to its top-left corner (200, 123.5).
    EXPECT_EQ(images[0].attributes.at("transform"), "matrix(40 0 0 30 200 123.5)");
    // The missing one: a frame, its diagonals and the file's name.
    const std::vector<SvgElement> frames = ElementsOf(drawn, "polygon");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].attributes.at("points"), "200,123.5 240,123.5 240,153.5 200,153.5");
    EXPECT_EQ(ElementsOf(drawn, "line").size(), 2u);
    ASSERT_EQ(ElementsOf(drawn, "text").size(), 1u);
    // The name after the last backslash labels the frame.
    EXPECT_EQ(ElementsOf(drawn, "text")[0].content, "lost.bmp");

    RenderOptions framesOnly;
    // With pictures off both are framed, and neither frame is labelled.
    framesOnly.pictures = false;
    drawn = draw(b, framesOnly);
    EXPECT_EQ(ElementsOf(drawn, "image").size(), 0u);
    EXPECT_EQ(ElementsOf(drawn, "polygon").size(), 2u);
    EXPECT_EQ(ElementsOf(drawn, "text").size(), 0u);
}

TEST_F(RenderDrawing, SkipsNonFiniteCoordinates) {
    JwwBuilder b = Sheet();
    // A NaN end leaves that line out while the next is still drawn.
    b.add(MakeSegment(0, 0, std::nan(""), 1));
    b.add(MakeSegment(0, 0, 1, 1));
    EXPECT_EQ(draw(b).size(), 1u);
}

TEST(RenderFigure, SitsOnASheetAroundItsEntities) {
    JwsDocument figure;
    ClearDocument(figure);
    figure.entities.add(MakeSegment(-10, -5, 30, 15));
    // A JWS figure gets a sheet fitted to its entities rather than a paper size.
    const std::vector<SvgElement> drawn = DrawnElements(render::RenderSvgText(figure));
    ASSERT_EQ(drawn.size(), 1u);
    // 40 x 20 with a margin of 5% of 40 on every side.
    EXPECT_DOUBLE_EQ(drawn[0].number("x1"), 2);
    // The bounds run from (-10, -5) to (30, 15) with a margin of 2, so x1 is -10 + 10 + 2 = 2 and,
    // y flipped from the top 15, y1 is 15 + 5 + 2 = 22.
    EXPECT_DOUBLE_EQ(drawn[0].number("y1"), 22);
    EXPECT_DOUBLE_EQ(drawn[0].number("x2"), 42);
    EXPECT_DOUBLE_EQ(drawn[0].number("y2"), 2);
}

TEST(RenderFile, RefusesWhatIsNoDrawing) {
    TempDir dir;
    // Five ASCII bytes under a .jww name: the reason is NotADrawing and nothing reaches the
    // stream.
    const fs::path path = dir.write("notes.jww", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    std::ostringstream svg;
    const render::RenderFileResult result = render::RenderDrawingFile(path, svg);
    EXPECT_FALSE(result.rendered);
    EXPECT_EQ(result.reason, (messages::Message{messages::MessageId::NotADrawing, {}}));
    EXPECT_TRUE(svg.str().empty());
}

// Entities a sample shows: those of shown layers, expanded through blocks,
// without auxiliary lines and temporary points.
size_t VisibleEntities(const EntityStore& e, const JwwDocument& doc, bool topLevel, int depth) {
    // Colour or line type 9 hides an entity at any depth; layer and group state apply only at top
    // level, so a block's contents follow their insert.
    auto shows = [&](const EntityAttributes& a) {
        if (a.lineColor == 9 || a.lineType == 9)
            return false;
        if (!topLevel)
            return true;
        const LayerGroup& g = doc.layerGroups[a.layerGroup];
        // A hidden group shows when it is the header's write group, a hidden layer when it is its
        // group's write layer.
        const bool groupShown = g.state != 0 || int32_t(a.layerGroup) == doc.header.writeLayerGroup;
        const bool layerShown =
            doc.layers[a.layerGroup * 16 + a.layer].state != 0 || int32_t(a.layer) == g.writeLayer;
        return groupShown && layerShown;
    };
    size_t count = 0;
    for (size_t i = 0; i < e.lines.size(); ++i)
        count += shows(e.lines[i].common);
    for (size_t i = 0; i < e.arcs.size(); ++i)
        count += shows(e.arcs[i].common);
    for (size_t i = 0; i < e.points.size(); ++i)
        count += shows(e.points[i].common) && e.points[i].temporary == 0;
    for (size_t i = 0; i < e.texts.size(); ++i)
        count += shows(e.texts[i].common);
    for (size_t i = 0; i < e.solids.size(); ++i)
        count += shows(e.solids[i].common);
    for (size_t i = 0; i < e.blocks.size(); ++i) {
        const BlockInsert& insert = e.blocks[i];
        // Inserts below depth 8 are not expanded, which also ends a definition that contains
        // itself.
        if (!shows(insert.common) || depth > 8)
            continue;
        // The first definition with the number is used; an unknown number adds nothing.
        for (const BlockDefinition& d : doc.blockDefinitions)
            if (d.number == insert.definitionNumber) {
                count += VisibleEntities(d.entities, doc, false, depth + 1);
                break;
            }
    }
    return count;
}

TEST(RenderSamples, DrawOneElementPerVisibleEntity) {
    // TORVANE_SAMPLES_DIR is fixed at build time; without that folder the test is skipped, not
    // failed.
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no samples at " << samples;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        if (entry.path().extension() != ".jww")
            continue;
        JwwDocument doc;
        ASSERT_TRUE(ReadJwwFile(doc, entry.path())) << entry.path();
        // A dimension draws several elements while this count gives each entity one, so samples
        // with dimensions are refused.
        ASSERT_EQ(doc.entities.countOf(kDimension), 0u) << "count dimensions' parts too";
        const std::vector<SvgElement> drawn = DrawnElements(render::RenderSvgText(doc));
        EXPECT_EQ(drawn.size(), VisibleEntities(doc.entities, doc, true, 0)) << entry.path();
        ++files;
    }
    // At least one sample must have been read, so a folder without .jww files fails.
    EXPECT_GT(files, 0u);
}

} // namespace
} // namespace torvane::testing
