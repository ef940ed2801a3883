// SPDX-License-Identifier: MIT
// Texts are drawn as long as the drawing says they are. Every text stores its
// start and end point, as Jw_cad laid it out; the glyphs drawn must span
// that length along the text's direction within max(1 %, 0.2 mm). The span is
// measured from the glyph advances and em boxes in the IPA font files that
// the renderers use, at the places the SVG gives each glyph, so that nothing
// a renderer ignores (letter spacing, lists of positions) can count.
#include "FontMetrics.h"
#include "formats/jww/Jww.h"
#include "render/Affine.h"
#include "render/EntityPainter.h"
#include "render/ImageTexts.h"
#include "render/PaperSize.h"
#include "render/RenderSvg.h"
#include "support/DrawingBuilder.h"
#include "support/SvgElements.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using render::Affine;
using render::Vec2;

constexpr double kDegree = std::numbers::pi / 180;

// A drawn text's start and end point on paper, as the drawing stores them.
struct StoredText {
    Vec2 start, end;
    std::string what; // for messages
};

Affine Placed(const BlockInsert& b) {
    return Affine::translation(b.x, b.y)
        .after(Affine::rotation(b.angle))
        .after(Affine::scaling(b.scaleX, b.scaleY));
}

bool DrawnAsText(const Text& t) {
    return t.common.lineColor != 9 && t.common.lineType != 9 && t.height > 0 && !t.text.empty() &&
           !ParseImageText(t.text);
}

// The texts that the painter draws, in the order it draws them: the entity
// order, blocks expanded where they are inserted.
class TextCollector {
public:
    explicit TextCollector(const JwwDocument& doc)
        : doc_(doc), layers_(render::LayerVisibility::of(doc)) {}

    void collect(const EntityStore& e, const Affine& t, int depth) {
        for (const EntityRef& ref : e.order) {
            const auto i = static_cast<size_t>(ref.index);
            if (ref.kind == kText && shows(e.texts[i].common, depth))
                add(e.texts[i], t);
            if (ref.kind == kDimension && shows(e.dimensions[i].common, depth))
                add(e.dimensions[i].text, t);
            if (ref.kind == kBlockInsert && shows(e.blocks[i].common, depth) && depth < 8)
                for (const BlockDefinition& d : doc_.blockDefinitions)
                    if (d.number == e.blocks[i].definitionNumber) {
                        collect(d.entities, t.after(Placed(e.blocks[i])), depth + 1);
                        break;
                    }
        }
    }

    std::vector<StoredText> texts;

private:
    bool shows(const EntityAttributes& a, int depth) const { return depth > 0 || layers_.shows(a); }

    void add(const Text& t, const Affine& toPaper) {
        if (DrawnAsText(t))
            texts.push_back({toPaper.apply({t.startX, t.startY}), toPaper.apply({t.endX, t.endY}),
                             text::Cp932ToUtf8Lossy(t.text)});
    }

    const JwwDocument& doc_;
    render::LayerVisibility layers_;
};

std::vector<StoredText> StoredTexts(const JwwDocument& doc) {
    const render::PaperSize paper = render::PaperSizeOf(doc.header.paperSize);
    TextCollector collector(doc);
    collector.collect(doc.entities, {1, 0, 0, -1, paper.width / 2, paper.height / 2}, 0);
    return collector.texts;
}

Affine AffineOf(const std::array<double, 6>& m) {
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

double Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// How far along `direction` from `start` the drawn glyphs of one text reach:
// the em box of each glyph (its advance wide, ascent and descent high) where
// the SVG places it.
struct Span {
    double from = std::numeric_limits<double>::infinity();
    double to = -std::numeric_limits<double>::infinity();
};

Span MeasureGlyphs(const SvgElement& text, Vec2 start, Vec2 direction, FontMetrics& fonts) {
    const Affine frame = AffineOf(MatrixOf(text));
    Span span;
    for (const SvgElement& glyph : ChildrenOf(text)) {
        if (glyph.tag != "text")
            continue;
        Affine place = AffineOf(MatrixOf(glyph));
        if (glyph.attributes.count("x"))
            place.e += glyph.number("x");
        if (glyph.attributes.count("y"))
            place.f += glyph.number("y");
        auto inherited = [&](const std::string& name) {
            return glyph.attributes.count(name) ? glyph.attributes.at(name)
                                                : text.attributes.at(name);
        };
        const double size = std::stod(inherited("font-size"));
        const GlyphMetrics m =
            fonts.glyph(inherited("font-family"), FirstCodePoint(Unescaped(glyph.content)));
        const Affine toPaper = frame.after(place);
        for (double x : {0.0, m.advance * size})
            for (double y : {-m.ascent * size, m.descent * size}) {
                const Vec2 p = toPaper.apply({x, y});
                const double along = Dot({p.x - start.x, p.y - start.y}, direction);
                span.from = std::min(span.from, along);
                span.to = std::max(span.to, along);
            }
    }
    return span;
}

// Checks every drawn text of `doc` against its stored extent. Texts whose
// start and end are the same point store no length (Jw_cad keeps settings in
// such texts, off the sheet) and are only counted.
void ExpectTextsAsLongAsStored(const JwwDocument& doc, const std::string& name) {
    const std::vector<StoredText> stored = StoredTexts(doc);
    const std::vector<SvgElement> drawn =
        ElementsOf(DrawnElements(render::RenderSvgText(doc)), "g");
    ASSERT_EQ(drawn.size(), stored.size()) << name;
    FontMetrics fonts;
    for (size_t i = 0; i < stored.size(); ++i) {
        const StoredText& s = stored[i];
        const double length = std::hypot(s.end.x - s.start.x, s.end.y - s.start.y);
        if (length == 0)
            continue;
        const Vec2 direction{(s.end.x - s.start.x) / length, (s.end.y - s.start.y) / length};
        const Span span = MeasureGlyphs(drawn[i], s.start, direction, fonts);
        const double tolerance = std::max(0.01 * length, 0.2);
        EXPECT_NEAR(span.from, 0, tolerance) << name << ": \"" << s.what << "\" starts off";
        EXPECT_NEAR(span.to, length, tolerance)
            << name << ": \"" << s.what << "\" is drawn " << span.to - span.from
            << " mm long, stored " << length;
    }
}

TEST(TextExtent, EveryTextOfTheSamplesIsAsLongAsStored) {
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no samples at " << samples;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        if (entry.path().extension() != ".jww")
            continue;
        JwwDocument doc;
        ASSERT_TRUE(ReadJwwFile(doc, entry.path())) << entry.path();
        ExpectTextsAsLongAsStored(doc, entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 0u);
}

std::string Cp932(const std::string& utf8) {
    return *text::Utf8ToCp932(utf8);
}

const std::string kGothic = "ＭＳ ゴシック";

// A text as Jw_cad stores it: the end `length` mm from the start along the
// text's direction, which a vertical face turns a right angle clockwise.
Text StoredAs(const std::string& utf8, const std::string& face, double width, double height,
              double spacing, double angle, double length) {
    Text t;
    t.common.lineType = 1;
    t.common.lineColor = 2;
    t.startX = -150, t.startY = 100;
    t.width = width, t.height = height, t.spacing = spacing, t.angle = angle;
    t.fontName = Cp932(face);
    t.text = Cp932(utf8);
    const double direction = (angle - (face.rfind("@", 0) == 0 ? 90 : 0)) * kDegree;
    t.endX = t.startX + length * std::cos(direction);
    t.endY = t.startY + length * std::sin(direction);
    return t;
}

JwwBuilder Sheet() {
    JwwBuilder b(700);
    b.header.values.paperSize = 3;
    for (LayerGroup& g : b.header.layerGroups)
        g.state = 2;
    for (Layer& l : b.header.layers)
        l.state = 2;
    return b;
}

TEST(TextExtent, TextsOfEveryKindAreAsLongAsStored) {
    // The lengths are worked out by hand: a two-byte character takes the
    // width and the spacing, a one-byte character half of each, the last
    // spacing left out; codes take what their character takes.
    struct Case {
        std::string text, face;
        double width, height, spacing, angle, length;
        int32_t textType = 1;
    };
    const Case cases[] = {
        {"No13 [ 2:33']  (13:27')-(16:00')", kGothic, 3, 3, 0.5, 0, 55.75},
        {"図面の確認", kGothic, 5, 5, 1, 0, 29},
        {"ｶﾞｽ管ﾊﾟｲﾌﾟ", kGothic, 4, 4, 1, 0, 24.5},
        {"ABC", "ＭＳ 明朝", 2, 4, 0, 30, 3},
        {"プロポーショナル", "ＭＳ Ｐゴシック", 3, 3, 0, -45, 24},
        {"Drawing", "Arial", 3, 3, 0, 180, 10.5},
        {"太字の斜体", kGothic, 3, 3, 0.5, 0, 17, 30001},
        {"AB", kGothic, 0, 4, 0, 0, 4},
        {"面積 12.5m^u2", kGothic, 3, 3, 0.5, 0, 18.25},
        {"H^d2O", kGothic, 4, 4, 0, 0, 5},
        {"○^oア", kGothic, 4, 4, 0, 0, 4},
        {"□^w99", kGothic, 4, 4, 0, 0, 4},
        {"^cC^BL", kGothic, 4, 4, 0, 0, 2.25},
        {"ABCDEFGH^2", kGothic, 2, 2, 0, 0, 6},
        {"^_下線^#と^$5色^!太", kGothic, 3, 3, 0.5, 0, 17},
        {"^*^u^^x", kGothic, 2, 2, 0, 0, 3},
        {"縦書きABC", "@" + kGothic, 3, 3, 0.5, 0, 15.5},
        {"縦書き", "@" + kGothic, 2, 4, 0, 90, 6},
    };
    JwwBuilder b = Sheet();
    for (const Case& c : cases) {
        Text t = StoredAs(c.text, c.face, c.width, c.height, c.spacing, c.angle, c.length);
        t.textType = c.textType;
        b.add(t);
    }
    // A dimension's text, and a text in a turned and doubled block.
    Dimension d;
    d.common.lineType = 1;
    d.common.lineColor = 2;
    d.line = Line{d.common, -150, 0, -100, 0};
    d.text = StoredAs("1500", kGothic, 2.5, 2.5, 0, 0, 5);
    b.add(d);
    BlockDefinition block;
    block.number = 1;
    block.entities.add(StoredAs("XYZ", kGothic, 2, 2, 0, 0, 3));
    b.addBlockDefinition(block);
    b.add(BlockInsert{d.common, 100, -50, 2, 2, std::numbers::pi / 4, 1});

    TempDir dir;
    JwwDocument doc;
    ASSERT_TRUE(ReadJwwFile(doc, dir.write("texts.jww", b.build())));
    ExpectTextsAsLongAsStored(doc, "built");
}

} // namespace
} // namespace torvane::testing
