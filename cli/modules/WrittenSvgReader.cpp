// SPDX-License-Identifier: MIT
#include "cli/modules/WrittenSvgReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace torvane::cli {
namespace {

using render::Affine;
using render::EllipseAxes;
using render::GlyphStyle;
using render::PathStep;
using render::Stroke;
using render::Vec2;

// The four white-space characters that may separate tags and attributes. Any other control
// character counts as content.
bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Converts the writer's degrees to radians, for ellipse rotations and arc axes; e.g. 90 gives π/2.
double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The text of an attribute or element with the writer's five entities
// replaced; nothing when another entity appears.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string plain;
    // The plain text is never longer than the escaped text, because each entity shrinks to one
    // character.
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            plain += text[i++];
            continue;
        }
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
        bool known = false;
        for (const auto& [entity, character] : kEntities) {
            // Entities match only by exact spelling, semicolon included. "&amp" without ';' or a
            // numeric reference such as "&#38;" leaves `known` false, and the whole text is
            // declined.
            if (text.substr(i, entity.size()) == entity) {
                plain += character;
                i += entity.size();
                known = true;
                break;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return plain;
}

// Checks the shape of UTF-8 sequences only: a lead byte followed by the right number of 10xxxxxx
// continuation bytes. For example, C3 A9 passes, while a lone A9 fails because it is neither ASCII
// nor a lead of C2 or above.
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80)
            continue;
        // A lead of F0 or above takes three more bytes, E0 or above two, C2 or above one. Leads
        // 80–C1 give -1, which refuses stray continuation bytes and the overlong C0 and C1.
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        // Also refuses a sequence cut short by the end of the text, before the loop could read
        // past it.
        if (more < 0 || lead > 0xF4 || i + more > text.size())
            return false;
        for (int k = 0; k < more; ++k) {
            if ((static_cast<unsigned char>(text[i++]) & 0xC0) != 0x80)
                return false;
        }
    }
    return true;
}

// Numbers separated by spaces or commas, read one by one from the front of
// `text`.
class NumberList {
public:
    explicit NumberList(std::string_view text) : text_(text) {}

    // Skips separators, then parses with from_chars, which accepts no leading '+' and no spaces.
    // Infinity and NaN are refused by the finiteness check. For example, "1.5,2" yields 1.5 on the
    // first call and 2 on the second.
    bool next(double& value) {
        skipSeparators();
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        if (error != std::errc() || !std::isfinite(value))
            return false;
        // Only the parsed characters are removed. A letter such as 'L' that follows a number stays
        // in place for peek.
        text_.remove_prefix(end - text_.data());
        return true;
    }
    // The next character after separators, without taking it; 0 at the end.
    char peek() {
        skipSeparators();
        return text_.empty() ? 0 : text_.front();
    }
    // Drops one character; pathSteps calls it only after peek has returned a command letter.
    void take() { text_.remove_prefix(1); }
    // Separators are skipped first, so trailing spaces or commas count as the end; "1 2 ," is at
    // its end after reading 2.
    bool atEnd() { return peek() == 0; }

private:
    void skipSeparators() {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == ','))
            text_.remove_prefix(1);
    }
    std::string_view text_;
};

// Exactly one number with nothing after it but separators: "3," passes, "3 4" fails.
std::optional<double> Number(std::string_view text) {
    NumberList list(text);
    double value = 0;
    if (!list.next(value) || !list.atEnd())
        return std::nullopt;
    return value;
}

// Accepts only "#rrggbb" with six hex digits, in either case; e.g. "#ff8000" gives 0xFF8000. Forms
// such as "#fff" or "red" give nothing.
std::optional<uint32_t> Colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    uint32_t rgb = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    // Checking `end` ensures all six characters were digits; "#12345g" stops early and fails.
    if (error != std::errc() || end != text.data() + 7)
        return std::nullopt;
    return rgb;
}

// The numbers of "name(n1 n2 ...)", exactly `count` of them.
bool Function(std::string_view text, std::string_view name, std::span<double> values) {
    // Requires the name to be followed directly by '(' and the text to end with ')'. With three
    // values, "rotate(30 5 6)" fills 30, 5 and 6. "rotate(30)" fails for lack of numbers, and
    // "rotate(30 5 6 7)" fails because the list is not at its end.
    if (text.size() < name.size() + 2 || text.substr(0, name.size()) != name ||
        text[name.size()] != '(' || text.back() != ')')
        return false;
    NumberList list(text.substr(name.size() + 1, text.size() - name.size() - 2));
    for (double& value : values) {
        if (!list.next(value))
            return false;
    }
    return list.atEnd();
}

std::optional<Affine> Matrix(std::string_view text) {
    std::array<double, 6> v{};
    if (!Function(text, "matrix", v))
        return std::nullopt;
    // The six numbers are taken in SVG's order a b c d e f and passed to Affine in that same
    // order.
    return Affine{v[0], v[1], v[2], v[3], v[4], v[5]};
}

struct Attribute {
    // Both views point into the SVG text and stay valid only as long as the string behind the
    // reader does.
    std::string_view name, value;
};

// A start or end tag.
struct Tag {
    std::string_view name;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name .../>
    // Fixed room for sixteen attributes; readTag declines a tag with more rather than overflow the
    // array.
    std::array<Attribute, 16> attributes;
    size_t count = 0;

    // Returns the first attribute with this name. Duplicate attributes are stored, but later
    // copies are never seen by any check.
    std::optional<std::string_view> find(std::string_view attribute) const {
        for (size_t i = 0; i < count; ++i) {
            if (attributes[i].name == attribute)
                return attributes[i].value;
        }
        return std::nullopt;
    }
    bool has(std::string_view attribute) const { return find(attribute).has_value(); }
    // True when the tag has no attribute outside `known` and `alsoKnown`.
    bool onlyOf(std::initializer_list<std::string_view> known,
                std::span<const std::string_view> alsoKnown = {}) const {
        // Generic so that it serves both the initializer_list and the span.
        const auto listed = [](auto names, std::string_view name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        for (size_t i = 0; i < count; ++i) {
            if (!listed(known, attributes[i].name) && !listed(alsoKnown, attributes[i].name))
                return false;
        }
        return true;
    }
    // An absent attribute and a non-numeric one both give nothing.
    std::optional<double> number(std::string_view attribute) const {
        const auto value = find(attribute);
        return value ? Number(*value) : std::nullopt;
    }
    bool is(std::string_view attribute, std::string_view expected) const {
        // Compares the raw, still-escaped value. An absent attribute, as an empty optional, never
        // equals `expected`.
        return find(attribute) == expected;
    }
};

// Reads the SVG in a single forward pass, with at_ as the cursor, and calls the canvas as each
// element is accepted. Any deviation ends reading with false, although the canvas may already have
// received earlier calls.
class Reader {
public:
    Reader(std::string_view svg, SvgCanvas& canvas) : svg_(svg), canvas_(canvas) {}

    // The required order is: prolog, root svg, paper, drawing group, drawing elements, then the
    // first closing tag, which must be the group's </g>. After that only </svg> and trailing white
    // space may follow.
    bool read() {
        if (!skipProlog())
            return false;
        Tag tag;
        if (!nextTag(tag) || !sheet(tag))
            return false;
        while (nextTag(tag)) {
            if (tag.closing)
                return tag.name == "g" && closesSheet();
            if (!drawingElement(tag))
                return false;
        }
        // Reached when a tag cannot be read before any closing tag appears, which covers both
        // malformed input and a truncated document.
        return false;
    }

private:
    bool skipProlog() {
        constexpr std::string_view kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        // The prolog must match byte for byte at the very start, with no byte-order mark or white
        // space before it.
        if (svg_.substr(0, kProlog.size()) != kProlog)
            return false;
        at_ = kProlog.size();
        return true;
    }

    void skipSpaces() {
        while (at_ < svg_.size() && IsSpace(svg_[at_]))
            ++at_;
    }

    // The next tag after white space; false at the end or on anything else.
    bool nextTag(Tag& tag) {
        skipSpaces();
        return readTag(tag);
    }

    bool readTag(Tag& tag) {
        // The tag is reset first, so attributes of the previous tag never leak into this one. No
        // white space is skipped before '<'; textGroup relies on that.
        tag = Tag{};
        if (at_ >= svg_.size() || svg_[at_] != '<')
            return false;
        ++at_;
        if (at_ < svg_.size() && svg_[at_] == '/') {
            tag.closing = true;
            ++at_;
        }
        tag.name = word();
        if (tag.name.empty())
            return false;
        for (;;) {
            skipSpaces();
            if (at_ >= svg_.size())
                return false;
            if (svg_[at_] == '>') {
                ++at_;
                return true;
            }
            // A closing tag takes no attributes, so anything other than '>' after its name fails.
            if (tag.closing)
                return false;
            if (svg_.substr(at_, 2) == "/>") {
                at_ += 2;
                tag.selfClosing = true;
                return true;
            }
            Attribute attribute;
            attribute.name = word();
            // Attributes must have the form name="value", with no spaces around '=' and double
            // quotes only. Single-quoted values fail.
            if (attribute.name.empty() || svg_.substr(at_, 2) != "=\"")
                return false;
            at_ += 2;
            // The value runs to the next double quote, so a value cannot hold a raw '"'. Entities
            // inside it are undone later, only where they are used.
            const size_t end = svg_.find('"', at_);
            if (end == std::string_view::npos || tag.count == tag.attributes.size())
                return false;
            attribute.value = svg_.substr(at_, end - at_);
            at_ = end + 1;
            tag.attributes[tag.count++] = attribute;
        }
    }

    // Stops at white space, '=', '>', '/' or '<'. For example, "<line/>" gives the name "line",
    // and a word that starts on one of these characters is empty.
    std::string_view word() {
        const size_t start = at_;
        while (at_ < svg_.size() && !IsSpace(svg_[at_]) && svg_[at_] != '=' && svg_[at_] != '>' &&
               svg_[at_] != '/' && svg_[at_] != '<')
            ++at_;
        return svg_.substr(start, at_ - start);
    }

    // What stands between the start tag of a text and its end tag.
    std::optional<std::string> textContent() {
        // The content runs to the next '<', so it cannot hold a raw '<'. Its entities are undone
        // before the closing tag is checked.
        const size_t end = svg_.find('<', at_);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::optional<std::string> content = Unescaped(svg_.substr(at_, end - at_));
        at_ = end;
        Tag tag;
        // The content must be followed directly by </text>, so nested markup fails. UTF-8 is
        // checked after unescaping, so the canvas only receives plain, well-formed text.
        if (!readTag(tag) || !tag.closing || tag.name != "text" || !content || !IsUtf8(*content))
            return std::nullopt;
        return content;
    }

    // The root element, the white paper and the drawing's group.
    bool sheet(const Tag& svg) {
        // The root must carry exactly these attributes with these values. Because find looks
        // attributes up by name, their order does not matter.
        if (svg.name != "svg" || svg.closing || svg.selfClosing ||
            !svg.onlyOf({"xmlns", "version", "width", "height", "viewBox"}) ||
            !svg.is("xmlns", "http://www.w3.org/2000/svg") || !svg.is("version", "1.1"))
            return false;
        // Width and height need an "mm" suffix: "210mm" gives 210, while "210" and "210px" give
        // nothing.
        const auto millimetres = [&](std::string_view name) -> std::optional<double> {
            const auto value = svg.find(name);
            if (!value || value->size() < 2 || value->substr(value->size() - 2) != "mm")
                return std::nullopt;
            return Number(value->substr(0, value->size() - 2));
        };
        const auto width = millimetres("width"), height = millimetres("height");
        std::array<double, 4> box{};
        const auto viewBox = svg.find("viewBox");
        // The viewBox is wrapped as "f(...)" so that Function demands exactly four numbers. They
        // must be 0 0 width height, making one user unit one millimetre; e.g. width="210mm"
        // requires viewBox="0 0 210 …".
        if (!width || !height || !viewBox ||
            !Function("f(" + std::string(*viewBox) + ")", "f", box) || box[0] != 0 || box[1] != 0 ||
            box[2] != *width || box[3] != *height)
            return false;
        Tag paper, drawing;
        // The paper must be a white rectangle covering the sheet. A missing number makes number()
        // empty, and an empty optional never equals 0 or the width, so it fails too.
        if (!nextTag(paper) || paper.name != "rect" || !paper.selfClosing ||
            !paper.onlyOf({"id", "x", "y", "width", "height", "fill"}) ||
            !paper.is("id", "paper") || paper.number("x") != 0 || paper.number("y") != 0 ||
            paper.number("width") != width || paper.number("height") != height ||
            !paper.is("fill", "#ffffff"))
            return false;
        if (!nextTag(drawing) || drawing.name != "g" || drawing.selfClosing ||
            !drawing.onlyOf({"id", "fill", "stroke-linecap", "stroke-linejoin"}) ||
            !drawing.is("id", "drawing") || !drawing.is("fill", "none") ||
            !drawing.is("stroke-linecap", "round") || !drawing.is("stroke-linejoin", "round"))
            return false;
        // The canvas begins only after the whole header has passed, so a rejected header sends it
        // nothing.
        canvas_.begin(*width, *height);
        return true;
    }

    bool closesSheet() {
        Tag tag;
        if (!nextTag(tag) || !tag.closing || tag.name != "svg")
            return false;
        skipSpaces();
        if (at_ != svg_.size())
            return false;
        // end is called only for a document read through to its last byte.
        canvas_.end();
        return true;
    }

    bool drawingElement(const Tag& tag) {
        // g and text are containers and are tested before the self-closing check. Every shape
        // after them must be self-closing.
        if (tag.name == "g")
            return textGroup(tag);
        if (tag.name == "text")
            return text(tag);
        if (!tag.selfClosing)
            return false;
        if (tag.name == "line")
            return line(tag);
        if (tag.name == "circle")
            return circle(tag);
        if (tag.name == "ellipse")
            return ellipse(tag);
        if (tag.name == "path")
            return path(tag);
        if (tag.name == "polygon")
            return polygon(tag);
        return false; // a picture, or what the writer never writes
    }

    static constexpr std::array<std::string_view, 3> kStrokeAttributes = {"stroke", "stroke-width",
                                                                          "stroke-dasharray"};

    // The stroke of `tag`, whose dashes stay in dashes_ until the next one.
    std::optional<Stroke> stroke(const Tag& tag) {
        // Both colour and width are required. A dash array is optional, but when present it must
        // be a non-empty list of numbers; e.g. "2,1" gives dashes 2 and 1.
        const auto rgb = tag.find("stroke") ? Colour(*tag.find("stroke")) : std::nullopt;
        const auto width = tag.number("stroke-width");
        if (!rgb || !width)
            return std::nullopt;
        // Cleared for each element, so one element's dashes never carry over to the next.
        dashes_.clear();
        if (const auto pattern = tag.find("stroke-dasharray")) {
            NumberList list(*pattern);
            double length = 0;
            while (list.next(length))
                dashes_.push_back(length);
            if (!list.atEnd() || dashes_.empty())
                return std::nullopt;
        }
        return Stroke{*rgb, *width, dashes_};
    }

    // Every attribute in `names` as a number.
    template <size_t N>
    static bool Numbers(const Tag& tag, const std::array<std::string_view, N>& names,
                        std::array<double, N>& values) {
        // Fails on the first attribute that is missing or not a number, leaving the later values
        // untouched.
        for (size_t i = 0; i < N; ++i) {
            const auto value = tag.number(names[i]);
            if (!value)
                return false;
            values[i] = *value;
        }
        return true;
    }

    // True when `tag` has no attribute but `own` and those of a stroke.
    static bool withStroke(const Tag& tag, std::initializer_list<std::string_view> own) {
        // The three stroke attributes are always allowed alongside the tag's own.
        return tag.onlyOf(own, kStrokeAttributes);
    }

    bool line(const Tag& tag) {
        std::array<double, 4> v{};
        const auto s = stroke(tag);
        // A line needs all four coordinates and a stroke, and nothing else.
        if (!withStroke(tag, {"x1", "y1", "x2", "y2"}) ||
            !Numbers(tag, {"x1", "y1", "x2", "y2"}, v) || !s)
            return false;
        canvas_.line({v[0], v[1]}, {v[2], v[3]}, *s);
        return true;
    }

    bool circle(const Tag& tag) {
        std::array<double, 3> v{};
        if (!Numbers(tag, {"cx", "cy", "r"}, v))
            return false;
        // A fill makes a solid dot and rules out every stroke attribute. Without a fill, the
        // circle must have a stroke.
        if (tag.has("fill")) {
            const auto rgb = Colour(*tag.find("fill"));
            if (!tag.onlyOf({"cx", "cy", "r", "fill"}) || !rgb)
                return false;
            canvas_.dot({v[0], v[1]}, v[2], *rgb);
            return true;
        }
        const auto s = stroke(tag);
        if (!withStroke(tag, {"cx", "cy", "r"}) || !s)
            return false;
        canvas_.circle({v[0], v[1]}, v[2], *s);
        return true;
    }

    bool ellipse(const Tag& tag) {
        std::array<double, 4> v{};
        std::array<double, 3> rotation{};
        const auto transform = tag.find("transform");
        const auto s = stroke(tag);
        // The transform is mandatory and must rotate about the ellipse's own centre, compared
        // exactly. For example, cx=10 cy=20 requires rotate(30 10 20), which gives axes rx, ry
        // turned by 30° in radians.
        if (!withStroke(tag, {"cx", "cy", "rx", "ry", "transform"}) ||
            !Numbers(tag, {"cx", "cy", "rx", "ry"}, v) || !transform ||
            !Function(*transform, "rotate", rotation) || rotation[1] != v[0] ||
            rotation[2] != v[1] || !s)
            return false;
        canvas_.ellipse({v[0], v[1]}, EllipseAxes{v[2], v[3], Radians(rotation[0])}, *s);
        return true;
    }

    // The steps of path data as the writer writes them: M, L, A and Z.
    bool pathSteps(std::string_view data) {
        steps_.clear();
        NumberList list(data);
        while (!list.atEnd()) {
            PathStep step;
            // Only upper-case, absolute commands are read, and each step needs its own letter.
            // Numbers repeated without a letter meet a digit at peek and fail; "M0 0L10 0Z" is
            // read as three steps.
            switch (list.peek()) {
            case 'M':
                step.kind = PathStep::Move;
                break;
            case 'L':
                step.kind = PathStep::Line;
                break;
            case 'A':
                step.kind = PathStep::Arc;
                break;
            case 'Z':
                step.kind = PathStep::Close;
                break;
            default:
                return false;
            }
            list.take();
            if (step.kind == PathStep::Arc) {
                double angle = 0, large = 0, positive = 0;
                // An arc is rx ry angle large-arc sweep followed by its end point, with both flags
                // exactly 0 or 1; e.g. "A5 3 30 0 1 10 0".
                if (!list.next(step.axes.major) || !list.next(step.axes.minor) ||
                    !list.next(angle) || !list.next(large) || !list.next(positive) ||
                    (large != 0 && large != 1) || (positive != 0 && positive != 1))
                    return false;
                step.axes.angle = Radians(angle);
                step.largeArc = large == 1;
                step.positiveSweep = positive == 1;
            }
            // Close takes no coordinates. Every other step ends with its target point.
            if (step.kind != PathStep::Close && (!list.next(step.to.x) || !list.next(step.to.y)))
                return false;
            steps_.push_back(step);
        }
        // Empty data, or data that does not start with a move, is declined.
        return !steps_.empty() && steps_.front().kind == PathStep::Move;
    }

    bool path(const Tag& tag) {
        const auto data = tag.find("d");
        if (!data || !pathSteps(*data))
            return false;
        if (tag.has("fill")) {
            const auto rgb = Colour(*tag.find("fill"));
            // A filled path must say fill-rule="evenodd" and takes no stroke attributes.
            if (!tag.onlyOf({"d", "fill", "fill-rule"}) || !tag.is("fill-rule", "evenodd") || !rgb)
                return false;
            canvas_.filledPath(steps_, *rgb);
            return true;
        }
        const auto s = stroke(tag);
        if (!withStroke(tag, {"d"}) || !s)
            return false;
        canvas_.strokedPath(steps_, *s);
        return true;
    }

    bool polygon(const Tag& tag) {
        const auto points = tag.find("points");
        if (!points)
            return false;
        corners_.clear();
        NumberList list(*points);
        // Corners are read as x,y pairs; an odd count of numbers fails when the last y is read.
        while (!list.atEnd()) {
            Vec2 corner;
            if (!list.next(corner.x) || !list.next(corner.y))
                return false;
            corners_.push_back(corner);
        }
        if (tag.has("fill")) {
            const auto rgb = Colour(*tag.find("fill"));
            if (!tag.onlyOf({"points", "fill"}) || !rgb)
                return false;
            canvas_.polygon(corners_, *rgb);
            return true;
        }
        const auto s = stroke(tag);
        if (!withStroke(tag, {"points"}) || !s)
            return false;
        canvas_.outline(corners_, *s);
        return true;
    }

    // The look that `tag` gives its glyphs, over `inherited`.
    bool glyphStyle(const Tag& tag, GlyphStyle& style, std::string& family) {
        // A field changes only when its attribute is present. A glyph without font-family, size,
        // weight, slant or fill keeps what `style` and `family` already held.
        if (const auto name = tag.find("font-family")) {
            const auto plain = Unescaped(*name);
            if (!plain)
                return false;
            family = *plain;
        }
        style.fontFamily = family;
        if (tag.has("font-size")) {
            const auto size = tag.number("font-size");
            if (!size)
                return false;
            style.fontSize = *size;
        }
        if (const auto weight = tag.find("font-weight")) {
            // Only the keywords "bold" and "normal" are accepted; numeric weights such as 700
            // fail.
            if (*weight != "bold" && *weight != "normal")
                return false;
            style.bold = *weight == "bold";
        }
        if (const auto slant = tag.find("font-style")) {
            if (*slant != "italic" && *slant != "normal")
                return false;
            style.italic = *slant == "italic";
        }
        if (const auto fill = tag.find("fill")) {
            const auto rgb = Colour(*fill);
            if (!rgb)
                return false;
            style.rgb = *rgb;
        }
        return true;
    }

    // A text of its own (SvgWriter::text).
    bool text(const Tag& tag) {
        const auto frame = tag.find("transform") ? Matrix(*tag.find("transform")) : std::nullopt;
        GlyphStyle style;
        std::string family;
        // An absent spacing counts as 0. A non-numeric spacing leaves the optional empty, and the
        // check below then fails.
        const auto spacing = tag.has("letter-spacing") ? tag.number("letter-spacing") : 0.0;
        // A standalone text sits at x=0 y=0 with its position in the matrix and must preserve
        // spaces. value_or lets an absent weight or slant pass but refuses "normal", which
        // glyphStyle alone would accept.
        if (tag.selfClosing ||
            !tag.onlyOf({"x", "y", "transform", "font-family", "font-size", "letter-spacing",
                         "font-weight", "font-style", "fill", "xml:space"}) ||
            !tag.is("x", "0") || !tag.is("y", "0") || !tag.is("xml:space", "preserve") ||
            !tag.has("font-family") || !tag.has("font-size") || !tag.has("fill") || !frame ||
            !spacing || !glyphStyle(tag, style, family) ||
            tag.find("font-weight").value_or("bold") != "bold" ||
            tag.find("font-style").value_or("italic") != "italic")
            return false;
        // The content is read directly after the start tag, without skipping white space, so
        // leading spaces belong to the text. textContent leaves at_ after </text>.
        const auto content = textContent();
        if (!content)
            return false;
        canvas_.text(*content, *frame, family, style.fontSize, *spacing, style.bold, style.italic,
                     style.rgb);
        return true;
    }

    // A text drawn glyph by glyph (SvgWriter::beginText to endText).
    bool textGroup(const Tag& tag) {
        // The group sets the frame and the base style of a text drawn part by part. beginText
        // comes before the parts and endText on the group's </g>; a failure in between returns
        // without endText.
        const auto frame = tag.find("transform") ? Matrix(*tag.find("transform")) : std::nullopt;
        GlyphStyle textStyle;
        std::string textFamily;
        if (tag.selfClosing ||
            !tag.onlyOf(
                {"transform", "font-family", "font-size", "font-weight", "font-style", "fill"}) ||
            !frame || !tag.has("font-family") || !tag.has("font-size") || !tag.has("fill") ||
            !glyphStyle(tag, textStyle, textFamily))
            return false;
        canvas_.beginText(*frame, textStyle);
        Tag part;
        std::string family;
        // No white space between the parts of a text: they follow each other.
        while (readTag(part)) {
            if (part.closing) {
                if (part.name != "g")
                    return false;
                canvas_.endText();
                return true;
            }
            // A line part takes no dash array, only coordinates, stroke and stroke-width.
            if (part.name == "line" && part.selfClosing) {
                std::array<double, 5> v{};
                const auto rgb = part.find("stroke") ? Colour(*part.find("stroke")) : std::nullopt;
                if (!part.onlyOf({"x1", "y1", "x2", "y2", "stroke", "stroke-width"}) ||
                    !Numbers(part, {"x1", "y1", "x2", "y2", "stroke-width"}, v) || !rgb)
                    return false;
                canvas_.textRule({v[0], v[1]}, {v[2], v[3]}, v[4], *rgb);
                continue;
            }
            if (part.name != "text" || part.selfClosing ||
                !part.onlyOf({"x", "y", "transform", "font-family", "font-size", "font-weight",
                              "font-style", "fill"}))
                return false;
            Affine place;
            // A part is placed either by a matrix or by x and y, never by both. x and y each
            // default to 0; e.g. x="4.5" alone gives a translation of (4.5, 0).
            if (const auto transform = part.find("transform")) {
                const auto m = Matrix(*transform);
                if (!m || part.has("x") || part.has("y"))
                    return false;
                place = *m;
            } else {
                const auto x = part.has("x") ? part.number("x") : 0.0;
                const auto y = part.has("y") ? part.number("y") : 0.0;
                if (!x || !y)
                    return false;
                place = Affine::translation(*x, *y);
            }
            // Each part starts again from the group's style and family, so one part's bold, colour
            // or family never carries over to the next.
            GlyphStyle style = textStyle;
            family = textFamily;
            if (!glyphStyle(part, style, family))
                return false;
            const auto content = textContent();
            if (!content)
                return false;
            canvas_.glyph(*content, place, style);
        }
        // Running out of readable tags before the group's </g> fails.
        return false;
    }

    std::string_view svg_;
    SvgCanvas& canvas_;
    // Byte index of the next unread character of svg_; it only ever moves forward.
    size_t at_ = 0;
    // These buffers are reused, and cleared element by element, so their capacity carries over
    // between elements.
    std::vector<double> dashes_;
    std::vector<PathStep> steps_;
    std::vector<Vec2> corners_;
};

} // namespace

bool ReadWrittenSvg(std::string_view svg, SvgCanvas& canvas) {
    // A fresh Reader for each call, so no cursor or buffer carries over from one picture to the
    // next.
    return Reader(svg, canvas).read();
}

} // namespace torvane::cli
