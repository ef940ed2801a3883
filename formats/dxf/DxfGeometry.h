// SPDX-License-Identifier: MIT
// Angles and checks that the DXF writer's entity functions share.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace torvane::dxf {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kDegree = kPi / 180;

inline bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Degrees from 0 to 360, as DXF angles are written; an angle a rounding
// error below 0 is 0, not 360.
inline double Degrees(double radians) {
    constexpr double kRoundingError = 1e-9;
    double d = std::fmod(radians / kDegree, 360.0);
    if (d < 0)
        d += 360;
    return d > 360 - kRoundingError ? 0 : d;
}

} // namespace torvane::dxf
