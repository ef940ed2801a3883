// SPDX-License-Identifier: MIT
#include "render/PenStyles.h"

#include <algorithm>
#include <cmath>

namespace torvane::render {
namespace {

// Used for every colour when monochrome.
constexpr uint32_t kBlack = 0x000000;

} // namespace

PenStyles::PenStyles(const PenTables& tables, bool monochrome, double minimumWidth)
    : tables_(tables), pens_(tables), monochrome_(monochrome), minimumWidth_(minimumWidth) {}

uint32_t PenStyles::colour(uint16_t lineColor) const {
    // Monochrome overrides the pen table entirely.
    return monochrome_ ? kBlack : pens_.colour(lineColor);
}

uint32_t PenStyles::solidColour(const EntityAttributes& attributes, uint32_t colorRef) const {
    return monochrome_ ? kBlack : pens_.solidColour(attributes, colorRef);
}

double PenStyles::pointRadius(uint16_t lineColor) const {
    // Falls back to 0.3 for a colour beyond the table or a non-finite radius. The result is kept
    // within max(0.05, minimum width) and 10, so with a minimum of 0.6 a radius of 0.3 becomes
    // 0.6.
    double radius = 0.3;
    if (lineColor < tables_.pens.size())
        radius = tables_.pens[lineColor].pointRadius;
    if (!std::isfinite(radius))
        radius = 0.3;
    return std::clamp(radius, std::max(0.05, minimumWidth_), 10.0);
}

Stroke PenStyles::stroke(const EntityAttributes& attributes) const {
    // Width never falls below the minimum. The colour goes through colour(), so monochrome applies
    // here too.
    return {colour(attributes.lineColor), std::max(minimumWidth_, pens_.width(attributes)),
            pens_.dashes(attributes.lineType)};
}

} // namespace torvane::render
