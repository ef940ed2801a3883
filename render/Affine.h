// SPDX-License-Identifier: MIT
// Two-dimensional affine transforms: the road from a block definition's own
// coordinates, through its insertions, to the paper.
#pragma once

#include <cmath>

namespace torvane::render {

struct Vec2 {
    double x = 0, y = 0;
};

// p' = (a c; b d) p + (e, f), the order of SVG's matrix(a b c d e f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The linear part only: directions and lengths.
    Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    double determinant() const { return a * d - b * c; }

    // This transform after `inner`: (this ∘ inner)(p) = this(inner(p)).
    Affine after(const Affine& inner) const {
        return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
                a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }

    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// The axes of the ellipse {m(cos t, sin t)} for a linear map m (the centre
// left out): semi-axis lengths and the angle of the first one, in radians.
struct EllipseAxes {
    double major = 0, minor = 0, angle = 0;
};

inline EllipseAxes AxesOf(const Affine& m) {
    // Closed-form singular values of the 2x2 matrix (a c; b d).
    const double e = (m.a + m.d) / 2, f = (m.a - m.d) / 2;
    const double g = (m.b + m.c) / 2, h = (m.b - m.c) / 2;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    return {q + r, std::abs(q - r), (a2 + a1) / 2};
}

} // namespace torvane::render
