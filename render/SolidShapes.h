// SPDX-License-Identifier: MIT
// What a solid fills. A solid's eight numbers are, in the file's order,
// corner 1, corner 4, corner 2 and corner 3 of a four-sided solid. A solid
// whose line type is 101 or above is round: its numbers are then the centre
// x and y, the radius, the flatness, the tilt, the start angle, the arc angle
// (radians, as an arc's) and a last number whose meaning the line type says:
//
//   101  its mode: 100 the whole ellipse, 0 the sector from the centre, 5 the
//        segment cut off by the chord, -1 what lies outside the arc inside the
//        square around its circle (corners rounded off)
//   105, 106  a ring: the last number is the inner radius; the arc angle says
//        whether it is whole
//   111  the rim alone, as a line of the solid's colour: 100 whole, 0 an arc
#pragma once

#include "document/Document.h"
#include "render/Affine.h"
#include "render/SvgWriter.h"

#include <vector>

namespace torvane::render {

enum class SolidKind { FourSided, Round, Rim };

struct SolidShape {
    SolidKind kind = SolidKind::FourSided;
    std::vector<Vec2> corners;   // FourSided: corners 1 to 4 on paper
    std::vector<PathStep> steps; // Round (filled, even-odd) and Rim (stroked)
};

// The solid's shape on paper through `toPaper`; no shape (empty corners and
// steps) for a round solid without a positive radius.
SolidShape ShapeOfSolid(const Solid& solid, const Affine& toPaper);

// A round solid: its line type is 101 or above.
bool IsRoundSolid(const Solid& solid);

} // namespace torvane::render
