// SPDX-License-Identifier: MIT
#include "render/SolidShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvane::render {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
constexpr uint8_t kRoundFrom = 101;
constexpr uint8_t kRingOne = 105, kRingTwo = 106, kRim = 111;
constexpr int kWholeMode = 100, kSegmentMode = 5, kOutsideMode = -1;

Vec2 OnUnitCircle(double angle, double radius = 1) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// Where the ray at `angle` from the centre leaves the square around the unit circle.
Vec2 OnSquare(double angle) {
    const Vec2 p = OnUnitCircle(angle);
    const double reach = std::max(std::abs(p.x), std::abs(p.y));
    return {p.x / reach, p.y / reach};
}

// An outline drawn in the unit circle's space and written on paper through
// `toPaper`, which takes the unit circle to the solid's ellipse.
class EllipsePath {
public:
    explicit EllipsePath(const Affine& toPaper)
        : m_(toPaper), axes_(AxesOf(toPaper)), keepsOrientation_(toPaper.determinant() > 0) {}

    void moveTo(Vec2 p) { steps.push_back({PathStep::Move, m_.apply(p), {}, false, false}); }
    void lineTo(Vec2 p) { steps.push_back({PathStep::Line, m_.apply(p), {}, false, false}); }
    void close() { steps.push_back({PathStep::Close, {}, {}, false, false}); }

    // Along the circle of `radius` (a share of the unit one) from the angle
    // `from`, where the outline stands, by `sweep` (counter-clockwise when
    // positive), in pieces of at most half a turn.
    void arc(double radius, double from, double sweep) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kPi - 1e-9)));
        const double piece = sweep / pieces;
        const EllipseAxes axes{axes_.major * radius, axes_.minor * radius, axes_.angle};
        for (int i = 1; i <= pieces; ++i)
            steps.push_back({PathStep::Arc, m_.apply(OnUnitCircle(from + i * piece, radius)), axes,
                             false, keepsOrientation_ == (piece > 0)});
    }

    void wholeLoop(double radius) {
        moveTo(OnUnitCircle(0, radius));
        arc(radius, 0, kTwoPi);
        close();
    }

    std::vector<PathStep> steps;

private:
    Affine m_;
    EllipseAxes axes_;
    bool keepsOrientation_;
};

// The region outside the arc and inside the square around its circle,
// between the rays through the arc's ends.
void OutsideOfArc(EllipsePath& path, double start, double sweep) {
    const double end = start + sweep;
    path.moveTo(OnUnitCircle(start));
    path.arc(1, start, sweep);
    path.lineTo(OnSquare(end));
    // The square's corners between the two rays, walking back to the start.
    for (double k = std::floor((end - kPi / 4) / (kPi / 2)); kPi / 4 + k * kPi / 2 > start; --k) {
        const double corner = kPi / 4 + k * kPi / 2;
        if (corner < end)
            path.lineTo({std::cos(corner) > 0 ? 1.0 : -1.0, std::sin(corner) > 0 ? 1.0 : -1.0});
    }
    path.lineTo(OnSquare(start));
    path.close();
}

void WholeOutside(EllipsePath& path) {
    path.moveTo({1, 1});
    path.lineTo({-1, 1});
    path.lineTo({-1, -1});
    path.lineTo({1, -1});
    path.close();
    path.wholeLoop(1);
}

SolidShape RoundShape(const Solid& solid, const Affine& toPaper) {
    const double* v = solid.corners;
    const double radius = v[2], flatness = v[3] > 0 ? v[3] : 1, tilt = v[4], last = v[7];
    double start = v[5], sweep = v[6];
    if (!(radius > 0))
        return {SolidKind::Round, {}, {}};
    if (sweep < 0)
        start += sweep, sweep = -sweep;
    start = std::fmod(start, kTwoPi); // keeps the walk over the square's corners short
    const bool whole = sweep >= kTwoPi - 1e-9;
    const Affine m = toPaper.after(Affine::translation(v[0], v[1]))
                         .after(Affine::rotation(tilt))
                         .after(Affine::scaling(radius, radius * flatness));
    EllipsePath path(m);
    const uint8_t type = solid.common.lineType;
    const auto mode = static_cast<int>(std::lround(std::clamp(last, -1e6, 1e6)));
    SolidShape shape;
    shape.kind = SolidKind::Round;
    if (type == kRim) {
        shape.kind = SolidKind::Rim;
        if (whole || mode == kWholeMode) {
            path.wholeLoop(1);
        } else {
            path.moveTo(OnUnitCircle(start));
            path.arc(1, start, sweep);
        }
    } else if (type == kRingOne || type == kRingTwo) {
        const double inner = std::clamp(std::abs(last) / radius, 0.0, 1.0);
        if (whole) {
            path.wholeLoop(1);
            if (inner > 0)
                path.wholeLoop(inner);
        } else {
            path.moveTo(OnUnitCircle(start));
            path.arc(1, start, sweep);
            path.lineTo(OnUnitCircle(start + sweep, inner));
            path.arc(inner, start + sweep, -sweep);
            path.close();
        }
    } else if (mode == kOutsideMode) {
        if (whole)
            WholeOutside(path);
        else
            OutsideOfArc(path, start, sweep);
    } else if (whole || mode == kWholeMode) {
        path.wholeLoop(1);
    } else if (mode == kSegmentMode) {
        path.moveTo(OnUnitCircle(start));
        path.arc(1, start, sweep);
        path.close();
    } else { // a sector, as mode 0 draws it
        path.moveTo({0, 0});
        path.lineTo(OnUnitCircle(start));
        path.arc(1, start, sweep);
        path.close();
    }
    shape.steps = std::move(path.steps);
    return shape;
}

} // namespace

bool IsRoundSolid(const Solid& solid) {
    return solid.common.lineType >= kRoundFrom;
}

SolidShape ShapeOfSolid(const Solid& solid, const Affine& toPaper) {
    if (IsRoundSolid(solid))
        return RoundShape(solid, toPaper);
    const double* v = solid.corners;
    SolidShape shape;
    shape.corners = {toPaper.apply({v[0], v[1]}), toPaper.apply({v[4], v[5]}),
                     toPaper.apply({v[6], v[7]}), toPaper.apply({v[2], v[3]})};
    return shape;
}

} // namespace torvane::render
