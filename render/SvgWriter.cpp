// SPDX-License-Identifier: MIT
#include "render/SvgWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace torvane::render {
namespace {

// Hundredths of a micrometre: finer than any printer, short enough to keep a
// large drawing's file small.
constexpr int kDecimals = 4;

// Sixty-four symbols, indexed by a 6-bit value; each group of three bytes becomes four of them.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes straight onto the stream, three bytes at a time, with no encoded copy held in memory. A
// tail of one or two bytes is padded with "=" so the output length is always a multiple of four.
// Empty input writes nothing.
void WriteBase64(std::ostream& out, std::span<const uint8_t> bytes) {
    char quad[4];
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes are packed high byte first into 24 bits. Each uint8_t is promoted to int, so
        // the 16-bit shift cannot overflow. For example, 0x4D 0x61 0x6E gives 0b010011 010110
        // 000101 101110, which is indices 19, 22, 5 and 46.
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        quad[0] = kBase64[v >> 18];
        quad[1] = kBase64[(v >> 12) & 63];
        quad[2] = kBase64[(v >> 6) & 63];
        quad[3] = kBase64[v & 63];
        out.write(quad, 4);
    }
    // Missing bytes count as zero bits. One leftover byte yields two symbols and two pads; two
    // leftover bytes yield three symbols and one pad.
    if (const size_t rest = bytes.size() - i; rest > 0) {
        const uint32_t v = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        quad[0] = kBase64[v >> 18];
        quad[1] = kBase64[(v >> 12) & 63];
        quad[2] = rest == 2 ? kBase64[(v >> 6) & 63] : '=';
        quad[3] = '=';
        out.write(quad, 4);
    }
}

// SVG's rotate() and an arc's x-axis rotation take degrees, but the angles of EllipseAxes are
// converted from radians here.
double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

} // namespace

// Writes fixed notation with four decimals, then trims trailing zeros and a bare point. For
// example, 12.5 gives "12.5000", then "12.5"; 3 gives "3.0000", then "3".
void SvgWriter::number(double value) {
    if (!std::isfinite(value))
        value = 0; // a damaged drawing's NaN must not make the file unreadable
    // A value whose fixed form does not fit these 64 bytes fails in the step below and takes the
    // exponent path.
    char text[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDecimals);
    const bool fixed = ec == std::errc();
#else
    // Libraries without floating-point to_chars (the browser build's): printf
    // rounds the same way and never depends on the locale for "%f" in "C".
    const int length = std::snprintf(text, sizeof text, "%.*f", kDecimals, value);
    // snprintf returns the length it would have written, so a length of 64 or more means the text
    // was cut short.
    const bool fixed = length > 0 && length < static_cast<int>(sizeof text);
    char* end = fixed ? text + length : text;
#endif
    // No trimming is done on this branch: an exponent form can end in zeros, so "1e+100" would
    // lose exponent digits.
    if (!fixed) { // beyond any paper: written in exponent form
#if defined(__cpp_lib_to_chars)
        end = std::to_chars(text, text + sizeof text, value).ptr;
#else
        end = text + std::snprintf(text, sizeof text, "%.17g", value);
#endif
    } else {
        // The decimal point stops this loop, so zeros before it survive: "100.0000" becomes "100."
        // and then "100".
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
        // Values from just under -0.00005 up to zero round to "-0.0000", which trims to "-0"; this
        // writes it as "0" instead.
        if (end - text == 2 && text[0] == '-' && text[1] == '0')
            text[0] = '0', end = text + 1;
    }
    out_.write(text, end - text);
}

// The leading space lets attributes be chained inside an element's open tag.
void SvgWriter::attribute(std::string_view name, double value) {
    out_ << ' ' << name << "=\"";
    number(value);
    out_ << '"';
}

// Six hex digits, highest nibble first. The shifts 20, 16, …, 0 pick out bits 23 down to 0, and
// any bits above 23 are ignored. For example, 0xFF8000 gives "#ff8000".
void SvgWriter::colour(std::string_view name, uint32_t rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    char text[7] = {'#'};
    for (int i = 0; i < 6; ++i)
        text[1 + i] = kHex[(rgb >> (20 - 4 * i)) & 15];
    out_ << ' ' << name << "=\"";
    out_.write(text, 7);
    out_ << '"';
}

// An empty dash span writes no dasharray, so the line is solid. Dash lengths are separated by
// spaces.
void SvgWriter::strokeAttributes(const Stroke& stroke) {
    colour("stroke", stroke.rgb);
    attribute("stroke-width", stroke.width);
    if (!stroke.dashes.empty()) {
        out_ << " stroke-dasharray=\"";
        for (size_t i = 0; i < stroke.dashes.size(); ++i) {
            if (i > 0)
                out_ << ' ';
            number(stroke.dashes[i]);
        }
        out_ << '"';
    }
}

// Written as "x,y" pairs separated by spaces, the form that the points attribute of polygon takes.
void SvgWriter::points(std::span<const Vec2> corners) {
    out_ << " points=\"";
    for (size_t i = 0; i < corners.size(); ++i) {
        if (i > 0)
            out_ << ' ';
        number(corners[i].x);
        out_ << ',';
        number(corners[i].y);
    }
    out_ << '"';
}

// SVG reads matrix(a b c d e f) as mapping (x, y) to (a·x + c·y + e, b·x + d·y + f); the fields
// are written in that order.
void SvgWriter::matrix(const Affine& m) {
    out_ << " transform=\"matrix(";
    const double values[] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            out_ << ' ';
        number(values[i]);
    }
    out_ << ")\"";
}

// Runs of plain bytes are copied in one write. Bytes of 0x80 and above pass through unchanged, so
// UTF-8 sequences stay whole. The double quote is escaped because font families land inside
// attribute values.
void SvgWriter::escaped(std::string_view utf8) {
    size_t start = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = utf8[i];
        const char* replacement = nullptr;
        switch (c) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = "&quot;";
            break;
        default:
            // XML 1.0 allows no control characters but tab, line feed and return.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                replacement = " ";
        }
        // start marks the first byte not yet written; after a replacement it moves past the
        // replaced byte.
        if (replacement) {
            out_.write(utf8.data() + start, i - start);
            out_ << replacement;
            start = i + 1;
        }
    }
    // Writes the tail after the last replacement, or the whole text when nothing was replaced.
    out_.write(utf8.data() + start, utf8.size() - start);
}

// The viewBox equals the width and height, so one user unit is one millimetre. The open group must
// later be closed by end.
void SvgWriter::begin(double widthMm, double heightMm) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    out_ << " width=\"";
    number(widthMm);
    out_ << "mm\" height=\"";
    number(heightMm);
    out_ << "mm\" viewBox=\"0 0 ";
    number(widthMm);
    out_ << ' ';
    number(heightMm);
    // The white sheet comes first, so everything drawn afterwards lies on top of it.
    out_ << "\">\n<rect id=\"paper\" x=\"0\" y=\"0\"";
    attribute("width", widthMm);
    attribute("height", heightMm);
    // fill="none" on the group keeps the stroked shapes (line, circle, ellipse, arc, outline,
    // strokedPath) unfilled. Filled shapes set their own fill.
    out_ << " fill=\"#ffffff\"/>\n"
            "<g id=\"drawing\" fill=\"none\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\">\n";
}

// Closes the group and the root that begin opened; call it once, after the last element.
void SvgWriter::end() {
    out_ << "</g>\n</svg>\n";
}

void SvgWriter::line(Vec2 from, Vec2 to, const Stroke& stroke) {
    out_ << "<line";
    attribute("x1", from.x);
    attribute("y1", from.y);
    attribute("x2", to.x);
    attribute("y2", to.y);
    strokeAttributes(stroke);
    out_ << "/>\n";
}

void SvgWriter::circle(Vec2 centre, double radius, const Stroke& stroke) {
    out_ << "<circle";
    attribute("cx", centre.x);
    attribute("cy", centre.y);
    attribute("r", radius);
    strokeAttributes(stroke);
    out_ << "/>\n";
}

// rx and ry are the unrotated semi-axes. Rotating about the ellipse's own centre turns it in place
// rather than around the origin.
void SvgWriter::ellipse(Vec2 centre, const EllipseAxes& axes, const Stroke& stroke) {
    out_ << "<ellipse";
    attribute("cx", centre.x);
    attribute("cy", centre.y);
    attribute("rx", axes.major);
    attribute("ry", axes.minor);
    out_ << " transform=\"rotate(";
    number(Degrees(axes.angle));
    out_ << ' ';
    number(centre.x);
    out_ << ' ';
    number(centre.y);
    out_ << ")\"";
    strokeAttributes(stroke);
    out_ << "/>\n";
}

// Produces "M x y A rx ry rotation large sweep x y", with each flag written as 0 or 1.
void SvgWriter::arc(Vec2 from, Vec2 to, const EllipseAxes& axes, bool largeArc, bool positiveSweep,
                    const Stroke& stroke) {
    out_ << "<path d=\"M";
    number(from.x);
    out_ << ' ';
    number(from.y);
    out_ << 'A';
    number(axes.major);
    out_ << ' ';
    number(axes.minor);
    out_ << ' ';
    number(Degrees(axes.angle));
    out_ << ' ' << (largeArc ? '1' : '0') << ' ' << (positiveSweep ? '1' : '0') << ' ';
    number(to.x);
    out_ << ' ';
    number(to.y);
    out_ << '"';
    strokeAttributes(stroke);
    out_ << "/>\n";
}

// Has no stroke attributes, so only the fill shows.
void SvgWriter::dot(Vec2 centre, double radius, uint32_t rgb) {
    out_ << "<circle";
    attribute("cx", centre.x);
    attribute("cy", centre.y);
    attribute("r", radius);
    colour("fill", rgb);
    out_ << "/>\n";
}

void SvgWriter::polygon(std::span<const Vec2> corners, uint32_t rgb) {
    out_ << "<polygon";
    points(corners);
    colour("fill", rgb);
    out_ << "/>\n";
}

// The element stands at 0,0 and the matrix carries all placement, so the frame alone sets
// position, rotation and scale. xml:space="preserve" keeps runs of spaces from collapsing into
// one.
void SvgWriter::text(std::string_view utf8, const Affine& frame, std::string_view fontFamily,
                     double fontSize, double letterSpacing, bool bold, bool italic, uint32_t rgb) {
    out_ << "<text x=\"0\" y=\"0\"";
    matrix(frame);
    out_ << " font-family=\"";
    escaped(fontFamily);
    out_ << '"';
    attribute("font-size", fontSize);
    if (letterSpacing != 0)
        attribute("letter-spacing", letterSpacing);
    if (bold)
        out_ << " font-weight=\"bold\"";
    if (italic)
        out_ << " font-style=\"italic\"";
    colour("fill", rgb);
    out_ << " xml:space=\"preserve\">";
    escaped(utf8);
    out_ << "</text>\n";
}

// With text null (the group's own style), family, size and colour are always written, and bold and
// italic only when set. With the text's style, only what differs is written; a difference in bold
// or italic writes an explicit "normal" to undo the inherited value. The family is compared with
// the copy in textFamily_.
void SvgWriter::glyphStyle(const GlyphStyle& style, const GlyphStyle* text) {
    if (!text || style.fontFamily != textFamily_) {
        out_ << " font-family=\"";
        escaped(style.fontFamily);
        out_ << '"';
    }
    if (!text || style.fontSize != text->fontSize)
        attribute("font-size", style.fontSize);
    if (text ? style.bold != text->bold : style.bold)
        out_ << " font-weight=\"" << (style.bold ? "bold" : "normal") << '"';
    if (text ? style.italic != text->italic : style.italic)
        out_ << " font-style=\"" << (style.italic ? "italic" : "normal") << '"';
    if (!text || style.rgb != text->rgb)
        colour("fill", style.rgb);
}

// The family is copied into textFamily_, and textStyle_ is pointed at that copy, so the caller's
// string may end before the glyphs are written. glyph compares against this stored style, so
// beginText must come before any glyph.
void SvgWriter::beginText(const Affine& frame, const GlyphStyle& style) {
    out_ << "<g";
    matrix(frame);
    glyphStyle(style, nullptr);
    out_ << '>';
    textFamily_ = std::string(style.fontFamily);
    textStyle_ = style;
    textStyle_.fontFamily = textFamily_;
}

// A pure translation is written as x and y, each left out when zero; for example, e = 2.5 and f =
// 0 give just x="2.5". Any scale, shear or rotation writes a full matrix instead. No line break
// follows a glyph.
void SvgWriter::glyph(std::string_view utf8, const Affine& place, const GlyphStyle& style) {
    out_ << "<text";
    if (place.a == 1 && place.b == 0 && place.c == 0 && place.d == 1) {
        if (place.e != 0)
            attribute("x", place.e);
        if (place.f != 0)
            attribute("y", place.f);
    } else {
        matrix(place);
    }
    glyphStyle(style, &textStyle_);
    out_ << '>';
    escaped(utf8);
    out_ << "</text>";
}

// Coordinates and width are in the text's frame, scaled by the group's matrix.
void SvgWriter::textRule(Vec2 from, Vec2 to, double width, uint32_t rgb) {
    out_ << "<line";
    attribute("x1", from.x);
    attribute("y1", from.y);
    attribute("x2", to.x);
    attribute("y2", to.y);
    colour("stroke", rgb);
    attribute("stroke-width", width);
    out_ << "/>";
}

// Closes the group opened by beginText, after the text's last glyph and rule.
void SvgWriter::endText() {
    out_ << "</g>\n";
}

// Each step writes its letter, then its target point; an arc puts its radii, its rotation in
// degrees and its two flags in between. Move (0,0), Line (10,5), Close gives "M0 0L10 5Z".
void SvgWriter::pathData(std::span<const PathStep> steps) {
    out_ << " d=\"";
    for (const PathStep& step : steps) {
        switch (step.kind) {
        case PathStep::Move:
            out_ << 'M';
            break;
        case PathStep::Line:
            out_ << 'L';
            break;
        case PathStep::Arc:
            out_ << 'A';
            number(step.axes.major);
            out_ << ' ';
            number(step.axes.minor);
            out_ << ' ';
            number(Degrees(step.axes.angle));
            out_ << ' ' << (step.largeArc ? '1' : '0') << ' ' << (step.positiveSweep ? '1' : '0')
                 << ' ';
            break;
        case PathStep::Close:
            out_ << 'Z';
            // Close has no target point, so continue skips the shared coordinate write below.
            continue;
        }
        number(step.to.x);
        out_ << ' ';
        number(step.to.y);
    }
    out_ << '"';
}

void SvgWriter::filledPath(std::span<const PathStep> steps, uint32_t rgb) {
    out_ << "<path";
    pathData(steps);
    colour("fill", rgb);
    out_ << " fill-rule=\"evenodd\"/>\n";
}

void SvgWriter::strokedPath(std::span<const PathStep> steps, const Stroke& stroke) {
    out_ << "<path";
    pathData(steps);
    strokeAttributes(stroke);
    out_ << "/>\n";
}

// A 1×1 box with preserveAspectRatio="none" stretches to whatever the frame matrix makes of it, so
// the frame alone sets size, position and skew. The bytes are embedded inline as Base64.
void SvgWriter::image(std::string_view mimeType, std::span<const uint8_t> bytes,
                      const Affine& frame) {
    out_ << "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\"";
    matrix(frame);
    out_ << " href=\"data:" << mimeType << ";base64,";
    WriteBase64(out_, bytes);
    out_ << "\"/>\n";
}

// A polygon closes back to its first corner by itself, and the group's fill="none" leaves only the
// stroke showing.
void SvgWriter::outline(std::span<const Vec2> corners, const Stroke& stroke) {
    out_ << "<polygon";
    points(corners);
    strokeAttributes(stroke);
    out_ << "/>\n";
}

} // namespace torvane::render
