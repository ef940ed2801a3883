// SPDX-License-Identifier: MIT
#include "document/TextLayout.h"

#include "document/TextCodes.h"

#include <algorithm>
#include <optional>

namespace torvane {
namespace {

// "^u", "^d" and "^c" set a character half as large, "^o" and "^w" three
// quarters as large.
constexpr double kSmallScale = 0.5;
// Both kinds of overlay, centred and pair, are set at this scale.
constexpr double kOverlayScale = 0.75;
// A text squeezed by "^1" to "^9" keeps at least this share of its length.
constexpr double kLeastSqueeze = 0.1;
// Rules as shares of the text's height above its bottom.
constexpr double kUnderlineHeight = 0.06;
// Strike-out runs at half the text height; underline runs just above the bottom.
constexpr double kStrikeOutHeight = 0.5;

// This is how the next character is set; "^b", "^B" and "^n" all lead to Step.
enum class Placement { Normal, Superscript, Subscript, Middle, OverlayCentred, OverlayPair, Step };

// Pieces are fed in order to apply, which moves the pen, sets the placement of the next character,
// changes the look and opens or closes rules. finish must come last and only once, because it sets
// any half-collected pair, flushes the open rules and moves the layout out.
class TextSetter {
public:
    explicit TextSetter(const TextMetrics& metrics) : m_(metrics) {}

    void apply(const TextPiece& piece) {
        switch (piece.code) {
        case TextCode::Character:
            set(piece.character);
            break;
        case TextCode::Superscript:
            next_ = Placement::Superscript;
            break;
        case TextCode::Subscript:
            next_ = Placement::Subscript;
            break;
        case TextCode::Middle:
            next_ = Placement::Middle;
            break;
        case TextCode::OverlayCentred:
            next_ = Placement::OverlayCentred;
            break;
        case TextCode::OverlayPair:
            next_ = Placement::OverlayPair;
            // A second "^w" before the pair is full drops the characters collected so far.
            pair_.clear();
            break;
        case TextCode::OverlayHalf:
            stepAfter(0.5);
            break;
        case TextCode::OverlayQuarter:
            stepAfter(0.25);
            break;
        case TextCode::OverlayNone:
            stepAfter(0);
            break;
        case TextCode::Squeeze:
            // Squeezes add up, so "^3^2" squeezes by 5 cells.
            squeezedCells_ += piece.number;
            break;
        case TextCode::Bold:
            look_.bold = true;
            break;
        case TextCode::Italic:
            look_.italic = true;
            break;
        case TextCode::Underline:
            underline_ = true;
            break;
        case TextCode::StrikeOut:
            strikeOut_ = true;
            break;
        case TextCode::PlainStyle:
            // Face and pen colour are kept; bold, italic and both rules end here.
            look_.bold = look_.italic = false;
            endRules();
            break;
        case TextCode::PenColour:
            look_.penColour = piece.number;
            break;
        case TextCode::GothicFace:
            look_.gothic = true;
            break;
        case TextCode::OwnFace:
            look_.gothic = false;
            break;
        case TextCode::OwnSettings:
            // The look goes back to its default, and with it the face, colour, bold and italic.
            look_ = {};
            endRules();
            break;
        }
    }

    TextLayout finish() {
        // A "^w" at the end of the text with only one character collected still sets that
        // character.
        if (next_ == Placement::OverlayPair && !pair_.empty())
            setPair();
        endRules();
        layout_.naturalLength = extent_;
        if (squeezedCells_ > 0 && extent_ > 0) {
            // Each squeezed cell is half a full cell. With width 4, spacing 1, 5 cells and extent
            // 25, the result is 25 − 12.5 = 12.5, a share of 0.5. A squeeze larger than the text
            // stops at 0.1.
            const double squeezed = extent_ - squeezedCells_ * (m_.width + m_.spacing) / 2;
            layout_.squeeze = std::max(squeezed / extent_, kLeastSqueeze);
        }
        // The layout is moved out, so the setter must not be used after this.
        return std::move(layout_);
    }

private:
    struct Cell {
        double width, spacing;
    };

    // A character that CP932 lacks takes a whole cell, as every two-byte one.
    Cell cellOf(std::string_view character) const {
        // One byte takes half a cell; two bytes or more take a whole cell.
        return character.size() >= 2 ? Cell{m_.width, m_.spacing}
                                     : Cell{m_.width / 2, m_.spacing / 2};
    }

    void set(std::string_view character) {
        const Cell cell = cellOf(character);
        // The placement is cleared before it is used, so a code affects one character only. Only
        // the pair case sets it again, to collect its second character.
        const Placement placement = next_;
        next_ = Placement::Normal;
        switch (placement) {
        case Placement::Normal:
            setInLine(character, cell, 1, 0);
            break;
        case Placement::Superscript:
            // The raised half-size character sits at half height, so its top meets the top of a
            // full one. The middle one sits at a quarter of the height.
            setInLine(character, cell, kSmallScale, m_.height * (1 - kSmallScale));
            break;
        case Placement::Subscript:
            setInLine(character, cell, kSmallScale, 0);
            break;
        case Placement::Middle:
            setInLine(character, cell, kSmallScale, m_.height * (1 - kSmallScale) / 2);
            break;
        case Placement::OverlayCentred:
            // With no character before it, an overlay is set in the line as usual.
            if (!last_)
                setInLine(character, cell, 1, 0);
            else
                setOverLast(character, cell.width * kOverlayScale, 0);
            break;
        case Placement::OverlayPair:
            pair_.push_back(character);
            if (pair_.size() < 2)
                next_ = Placement::OverlayPair;
            else
                setPair();
            break;
        case Placement::Step:
            // A stepped character starts where stepAfter put it, not at the pen. The pen then
            // follows that character, which can move the pen back.
            setInLine(character, cell, 1, 0, stepStart_);
            break;
        }
    }

    // A character in the line at `x` (the pen when not given): its cell and
    // spacing scaled, the pen after them.
    void setInLine(std::string_view character, const Cell& cell, double scale, double bottom,
                   std::optional<double> x = std::nullopt) {
        // The character set here becomes the one that overlays and steps refer to.
        const double start = x.value_or(pen_);
        place(character, start, bottom, scale);
        last_ = layout_.characters.size() - 1;
        lastStep_ = (cell.width + cell.spacing) * scale;
        pen_ = start + lastStep_;
    }

    // A character of `width` (already scaled) over the middle of the last one
    // set in the line, `offset` along from its left end; the pen stays.
    void setOverLast(std::string_view character, double pairWidth, double offset) {
        // The overlay is centred on the middle of the cell and height of the character under it.
        // It leaves the pen, last_ and lastStep_ unchanged. Under x = 10, cell 4, scale 1 and
        // height 8, the middle is (12, 4); an overlay 3 wide goes to x = 10.5 with bottom 1.
        const PlacedCharacter& under = layout_.characters[*last_];
        const double middleX = under.x + under.cellWidth / 2;
        const double middleY = under.bottom + under.scale * m_.height / 2;
        place(character, middleX - pairWidth / 2 + offset, middleY - kOverlayScale * m_.height / 2,
              kOverlayScale);
    }

    void setPair() {
        next_ = Placement::Normal;
        // With nothing to overlay, both characters of the pair go into the line in turn.
        if (!last_) {
            for (std::string_view character : pair_)
                setInLine(character, cellOf(character), 1, 0);
            pair_.clear();
            return;
        }
        // The pair is centred as one run of its scaled widths, and the second character starts
        // where the first one ends.
        double width = 0;
        for (std::string_view character : pair_)
            width += cellOf(character).width * kOverlayScale;
        double offset = 0;
        for (std::string_view character : pair_) {
            setOverLast(character, width, offset);
            offset += cellOf(character).width * kOverlayScale;
        }
        pair_.clear();
    }

    // The next character starts `share` of a step after the last one's start.
    void stepAfter(double share) {
        // With no character set yet, the step code has no effect.
        if (!last_)
            return;
        // For example, a last character at x = 10 with a step of 5 and "^b" makes the next one
        // start at 12.5.
        stepStart_ = layout_.characters[*last_].x + share * lastStep_;
        next_ = Placement::Step;
    }

    void place(std::string_view character, double x, double bottom, double scale) {
        PlacedCharacter placed;
        placed.cp932 = std::string(character);
        placed.x = x;
        placed.bottom = bottom;
        placed.scale = scale;
        placed.twoByte = character.size() >= 2;
        placed.cellWidth = cellOf(character).width * scale;
        placed.look = look_;
        // The extent is the furthest right edge of any placed character, overlays included, and it
        // becomes the natural length.
        extent_ = std::max(extent_, x + placed.cellWidth);
        rule(underline_, underlineRule_, x, placed.cellWidth, kUnderlineHeight);
        rule(strikeOut_, strikeOutRule_, x, placed.cellWidth, kStrikeOutHeight);
        layout_.characters.push_back(std::move(placed));
    }

    void rule(bool on, std::optional<TextRule>& open, double x, double width, double height) {
        if (!on)
            return;
        // A change of pen colour closes the open rule and starts a new one, so that each rule
        // keeps one colour.
        if (open && open->penColour != look_.penColour)
            endRule(open);
        if (!open)
            open = TextRule{x, x + width, height * m_.height, look_.penColour};
        // The rule grows to cover every character placed while it is on, including characters
        // placed left of its start.
        open->from = std::min(open->from, x);
        open->to = std::max(open->to, x + width);
    }

    void endRule(std::optional<TextRule>& open) {
        if (open)
            layout_.rules.push_back(*open);
        open.reset();
    }

    void endRules() {
        // Both rules are turned off as well as flushed, so characters after this draw no rule
        // until a new code.
        underline_ = strikeOut_ = false;
        endRule(underlineRule_);
        endRule(strikeOutRule_);
    }

    TextMetrics m_;
    TextLayout layout_;
    CharacterLook look_;
    Placement next_ = Placement::Normal;
    std::vector<std::string_view> pair_;
    double pen_ = 0, extent_ = 0;
    // This is an index into layout_.characters and is empty until the first character is set in
    // the line.
    std::optional<size_t> last_; // the last character set in the line
    double lastStep_ = 0;        // from its start to the pen after it
    // This is where a stepped character starts, as set by stepAfter.
    double stepStart_ = 0;
    int squeezedCells_ = 0;
    bool underline_ = false, strikeOut_ = false;
    std::optional<TextRule> underlineRule_, strikeOutRule_;
};

} // namespace

bool IsVerticalFace(std::string_view face) {
    // A face name that starts with "@" is a vertical face.
    return !face.empty() && face.front() == '@';
}

TextStyleBits StyleOfTextType(int32_t textType) {
    // The style comes from the ten-thousands and higher digits. 10000 sets the first flag, 20000
    // the second and 30000 both; a value below 10000, negative ones included, sets neither.
    const int32_t bits = textType >= 10000 ? textType / 10000 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0};
}

TextLayout LayOutText(std::string_view cp932, const TextMetrics& metrics) {
    TextSetter setter(metrics);
    // The text is split into codes and characters, each is applied in order, and finish then
    // closes the layout.
    for (const TextPiece& piece : SplitTextCodes(cp932))
        setter.apply(piece);
    return setter.finish();
}

} // namespace torvane
