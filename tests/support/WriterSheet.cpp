// SPDX-License-Identifier: MIT
#include "support/WriterSheet.h"

#include "render/SvgWriter.h"

#include <sstream>

namespace torvane::testing {

// Drives one SvgWriter into a string stream through a fixed run of calls and returns everything it
// wrote, so a test can hold the whole sheet as one string.
std::string EverythingTheWriterWrites() {
    using namespace render;
    std::ostringstream out;
    SvgWriter svg(out);
    // Three dash lengths, an odd count, with a fractional one among them.
    const double dashes[] = {3, 1.5, 0.25};
    const Stroke dashed{0x3366cc, 0.35, dashes};
    // An empty dash list, the case that differs from `dashed` only in its dashes, width and
    // colour.
    const Stroke plain{0x000000, 0.18, {}};
    svg.begin(297, 210);
    // One end has a negative coordinate and the other a very small one.
    svg.line({10, 20}, {-30.5, 1e-3}, dashed);
    svg.circle({50, 50}, 12.25, plain);
    svg.ellipse({80, 40}, {20, 7.5, 0.5}, dashed);
    svg.arc({10, 10}, {30, 15}, {12, 8, -0.25}, true, false, plain);
    svg.dot({5, 5}, 0.4, 0xff0000);
    const Vec2 corners[] = {{0, 0}, {10, 0}, {10, 5}, {2.5, 7}};
    svg.polygon(corners, 0x00ff00);
    svg.outline(corners, plain);
    // The text mixes wide characters with the XML specials <, & and ", which the writer has to
    // escape.
    svg.text("写真 <1> & \"2\"", Affine{0.5, 0, 0, 0.5, 100, 120}, "IPAGothic", 3.5, 0.5, true,
             true, 0x112233);
    svg.text("label", Affine::translation(4, 4), "IPAMincho", 2, 0, false, false, 0);
    GlyphStyle style{"IPAMincho", 4, false, false, 0x000080};
    svg.beginText(Affine{0, -1, 1, 0, 150, 90}, style);
    svg.glyph("図", Affine{}, style);
    svg.glyph("面", Affine::translation(4.5, 0), style);
    svg.glyph("A", Affine::translation(0, -2), style);
    // Differs from `style` in every field, so the next glyph changes the style inside one text
    // run.
    GlyphStyle other{"IPAGothic", 2.5, true, true, 0xaa0000};
    svg.glyph("ｶ", Affine{1, 0, 0.2, 1, 9, 0.5}, other);
    // Same font, size and colour as `style`, with only the first flag changed.
    svg.glyph("&", Affine::translation(12, 0), GlyphStyle{"IPAMincho", 4, true, false, 0x000080});
    svg.textRule({0, 1}, {14, 1}, 0.2, 0x000080);
    svg.endText();
    // Two closed sub-paths: a ring of two arcs of radius 10 from (0,10) to (20,10) and back, and a
    // triangle inside it.
    const PathStep ring[] = {{PathStep::Move, {0, 10}, {}, false, false},
                             {PathStep::Arc, {20, 10}, {10, 10, 0}, false, true},
                             {PathStep::Arc, {0, 10}, {10, 10, 0}, true, true},
                             {PathStep::Close, {}, {}, false, false},
                             {PathStep::Move, {5, 10}, {}, false, false},
                             {PathStep::Line, {15, 10}, {}, false, false},
                             {PathStep::Line, {10, 15}, {}, false, false},
                             {PathStep::Close, {}, {}, false, false}};
    svg.filledPath(ring, 0x808080);
    // The same steps once filled and once stroked, so both path calls see arcs, lines and closes.
    svg.strokedPath(ring, dashed);
    svg.end();
    return out.str();
}

} // namespace torvane::testing
