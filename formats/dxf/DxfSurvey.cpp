// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfSurvey.h"

#include "adjust/ImageText.h"

#include <cmath>

namespace torvane::dxf {
namespace {

// A dimension: its group, line, text, two extension lines and two points.
constexpr uint64_t kDimensionHandles = 6;
// A picture: its IMAGE, IMAGEDEF_REACTOR and IMAGEDEF, or a frame of six
// lines and a label.
constexpr uint64_t kPictureHandles = 7;
// A block: its BLOCK and ENDBLK.
constexpr uint64_t kBlockHandles = 2;

} // namespace

// Four bits of group and four of layer; e.g. group 2, layer 5 gives slot 37. Higher bits are
// dropped, so the slot stays below 256.
size_t LayerSlotOf(const EntityAttributes& a) {
    return (a.layerGroup & 15u) * 16u + (a.layer & 15u);
}

// The result is 1 also for a scale that is zero, negative, infinite or NaN; e.g. 50 gives 50, and
// 0 gives 1.
double GroupScale(std::span<const LayerGroup> groups, uint16_t layerGroup, bool paperUnits) {
    if (paperUnits || layerGroup >= groups.size())
        return 1;
    const double scale = groups[layerGroup].scale;
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// The gothic look overrides the face; otherwise a vertical face loses its first character. Bold
// comes from either the type or the look.
StyleKey StyleFor(const Text& t, const CharacterLook& look) {
    StyleKey key;
    if (look.gothic)
        key.face = kGothicFace;
    else
        key.face = IsVerticalFace(t.fontName) ? t.fontName.substr(1) : t.fontName;
    key.bold = StyleOfTextType(t.textType).bold || look.bold;
    return key;
}

Survey::Survey(std::function<double(uint16_t)> scaleOf) : scaleOf_(std::move(scaleOf)) {}

// Groups below kLayerGroupCount ask scaleOf_ once and cache the answer; higher groups ask it each
// time.
double Survey::scale(const EntityAttributes& a) {
    const uint16_t g = a.layerGroup;
    if (g >= kLayerGroupCount)
        return scaleOf_(g);
    if (!scaleKnown_[g]) {
        scales_[g] = scaleOf_(g);
        scaleKnown_[g] = true;
    }
    return scales_[g];
}

// Only top-level entities come here; block contents go through blockEntities instead.
void Survey::top(const EntityAttributes& a, uint64_t handles) {
    layersUsed_[LayerSlotOf(a)] = true;
    handleBudget_ += handles;
    ++entityCount_;
}

// A picture text notes the text's plain style and takes the fixed picture count. Without '^' one
// style serves; with it the text is laid out and each character's look noted.
uint64_t Survey::text(const Text& t, bool mayBePicture) {
    if (mayBePicture && ParseImageText(t.text)) {
        hasPictures_ = true;
        styles_.insert(StyleFor(t, {}));
        return kPictureHandles;
    }
    if (t.text.find('^') == std::string::npos) {
        styles_.insert(StyleFor(t, {}));
    } else {
        // Only the looks are read here, so a nonpositive height becomes 1 to let the layout run.
        const double height = t.height > 0 ? t.height : 1;
        const TextLayout layout = LayOutText(t.text, {height, height, 0});
        for (const PlacedCharacter& c : layout.characters)
            styles_.insert(StyleFor(t, c.look));
    }
    // Every character a piece, a rule beside each, and a group: no more
    // than three handles for each byte.
    return 1 + 3 * uint64_t{t.text.size()};
}

void Survey::add(const Line& e) {
    top(e.common, 1);
    AddExtents(extents_, e, scale(e.common));
}

void Survey::add(const Arc& e) {
    top(e.common, 1);
    AddExtents(extents_, e, scale(e.common));
}

void Survey::add(const Point& e) {
    top(e.common, 1);
    AddExtents(extents_, e, scale(e.common));
}

void Survey::add(const Text& e) {
    top(e.common, text(e));
    AddExtents(extents_, e, scale(e.common));
}

// A dimension's text is never a picture; e.g. a 4-byte label takes 6 + 13 = 19 handles.
void Survey::add(const Dimension& e) {
    top(e.common, kDimensionHandles + text(e.text, false));
    AddExtents(extents_, e, scale(e.common));
}

void Survey::add(const Solid& e) {
    top(e.common, 1);
    AddExtents(extents_, e, scale(e.common));
}

// Insert extents wait for finish(), when the blocks they place are known.
void Survey::add(const BlockInsert& e) {
    top(e.common, 1);
    inserts_.emplace_back(e, scale(e.common));
}

// Block contents count handles only, not layers, extents or entityCount; blocks.size() counts the
// nested insertions, one handle each.
void Survey::blockEntities(const EntityStore& s) {
    handleBudget_ +=
        s.lines.size() + s.arcs.size() + s.points.size() + s.solids.size() + s.blocks.size();
    for (size_t i = 0; i < s.texts.size(); ++i)
        handleBudget_ += text(s.texts[i]);
    for (size_t i = 0; i < s.dimensions.size(); ++i)
        handleBudget_ += kDimensionHandles + text(s.dimensions[i].text, false);
}

// Each definition adds two handles plus its contents, then the deferred inserts add their extents.
// The inserts and scaleOf_ are released after that, so every add() must come before finish().
void Survey::finish(std::span<const BlockDefinition> blocks) {
    for (const BlockDefinition& b : blocks) {
        handleBudget_ += kBlockHandles;
        blockEntities(b.entities);
    }
    BlockExtents blockExtents(blocks);
    for (const auto& [insert, k] : inserts_)
        blockExtents.addInsert(extents_, insert, k);
    inserts_.clear();
    inserts_.shrink_to_fit();
    scaleOf_ = nullptr;
}

} // namespace torvane::dxf
