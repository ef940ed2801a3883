// SPDX-License-Identifier: MIT
// The light rasteriser's reader of the renderer's SVG: every call of the
// writer comes back as the same call, and anything else stops the reading.
#include "cli/modules/WrittenSvgReader.h"
#include "support/WriterSheet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace torvane::testing {
namespace {

using namespace render;

// Writes every call it receives again, so that what was read can be compared
// with what was written, byte for byte.
class RewritingCanvas final : public cli::SvgCanvas {
public:
    // Writes through an SvgWriter into `out`, so the text rebuilt from the calls the reader makes
    // can be compared with the writer's own output.
    explicit RewritingCanvas(std::ostream& out) : writer_(out) {}

    // Every override passes its arguments on unchanged. Any difference in the rebuilt text
    // therefore comes from what the reader decoded.
    void begin(double w, double h) override { writer_.begin(w, h); }
    void end() override { writer_.end(); }
    void line(Vec2 a, Vec2 b, const Stroke& s) override { writer_.line(a, b, s); }
    void circle(Vec2 c, double r, const Stroke& s) override { writer_.circle(c, r, s); }
    void ellipse(Vec2 c, const EllipseAxes& axes, const Stroke& s) override {
        writer_.ellipse(c, axes, s);
    }
    void dot(Vec2 c, double r, uint32_t rgb) override { writer_.dot(c, r, rgb); }
    void polygon(std::span<const Vec2> corners, uint32_t rgb) override {
        writer_.polygon(corners, rgb);
    }
    void outline(std::span<const Vec2> corners, const Stroke& s) override {
        writer_.outline(corners, s);
    }
    void text(std::string_view utf8, const Affine& frame, std::string_view family, double size,
              double spacing, bool bold, bool italic, uint32_t rgb) override {
        writer_.text(utf8, frame, family, size, spacing, bold, italic, rgb);
    }
    void beginText(const Affine& frame, const GlyphStyle& style) override {
        writer_.beginText(frame, style);
    }
    void glyph(std::string_view utf8, const Affine& place, const GlyphStyle& style) override {
        writer_.glyph(utf8, place, style);
    }
    void textRule(Vec2 a, Vec2 b, double width, uint32_t rgb) override {
        writer_.textRule(a, b, width, rgb);
    }
    void endText() override { writer_.endText(); }
    void filledPath(std::span<const PathStep> steps, uint32_t rgb) override {
        writer_.filledPath(steps, rgb);
    }
    void strokedPath(std::span<const PathStep> steps, const Stroke& s) override {
        writer_.strokedPath(steps, s);
    }

private:
    SvgWriter writer_;
};

// `read` is optional; with nullptr, only the rebuilt text is returned. The text is returned even
// when reading stopped part way, holding the calls made until then.
std::string ReadAndWriteAgain(std::string_view svg, bool* read = nullptr) {
    std::ostringstream out;
    RewritingCanvas canvas(out);
    const bool complete = cli::ReadWrittenSvg(svg, canvas);
    if (read)
        *read = complete;
    return out.str();
}

// Byte-for-byte equality means every element, attribute and number the writer produces is decoded
// back into the same call.
TEST(WrittenSvgReader, GivesBackEveryCallOfTheWriter) {
    const std::string svg = EverythingTheWriterWrites();
    bool read = false;
    EXPECT_EQ(ReadAndWriteAgain(svg, &read), svg);
    EXPECT_TRUE(read);
}

// Each change replaces the first occurrence of `from` in the writer's full output with something
// the writer would not produce.
TEST(WrittenSvgReader, StopsAtWhatTheWriterNeverWrites) {
    const std::string svg = EverythingTheWriterWrites();
    struct Change {
        const char* what;
        std::string from, to;
    };
    const Change changes[] = {
        {"a picture", "<circle", "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>\n<circle"},
        {"an element of another kind", "<circle", "<rect x=\"0\" y=\"0\"/>\n<circle"},
        {"an attribute it does not write", "<circle", "<circle opacity=\"0.5\""},
        {"a colour by name", "stroke=\"#000000\"", "stroke=\"black\""},
        {"a number that is not one", "r=\"12.25\"", "r=\"12.25px\""},
        {"a number that is not finite", "r=\"12.25\"", "r=\"nan\""},
        {"a path command it does not write", "d=\"M10 10A", "d=\"M10 10C"},
        {"a point without its y", "points=\"0,0 ", "points=\"0 "},
        {"an entity it does not write", "&amp;", "&apos;"},
        {"a character that is not UTF-8", "図", "\xe5\x9b"},
        {"a transform of another kind", "transform=\"matrix(0 -1", "transform=\"scale(0 -1"},
        {"a text group without its end", "</g>\n<path", "\n<path"},
        {"another prolog", "encoding=\"UTF-8\"", "encoding=\"Shift_JIS\""},
        {"a view box that is not the sheet", "viewBox=\"0 0 297", "viewBox=\"0 0 296"},
        {"more after the end", "</svg>\n", "</svg>\n<svg/>"},
    };
    for (const Change& c : changes) {
        std::string changed = svg;
        const size_t at = changed.find(c.from);
        // If the writer stops producing the `from` text, this assertion fails. Without it, the
        // change would be skipped and the case could not test anything.
        ASSERT_NE(at, std::string::npos) << c.what;
        changed.replace(at, c.from.size(), c.to);
        // Starts as true so that a false can only come from the reader rejecting the changed text.
        bool read = true;
        ReadAndWriteAgain(changed, &read);
        EXPECT_FALSE(read) << c.what;
    }
    // Cuts at 0, 10, half and 8 bytes short of the end. The last cut loses the closing tag and its
    // newline, so even a nearly whole document must be refused.
    for (size_t length : {size_t(0), size_t(10), svg.size() / 2, svg.size() - 8}) {
        bool read = true;
        ReadAndWriteAgain(svg.substr(0, length), &read);
        EXPECT_FALSE(read) << "cut at " << length;
    }
}

} // namespace
} // namespace torvane::testing
