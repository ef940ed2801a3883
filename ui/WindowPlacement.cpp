// SPDX-License-Identifier: MIT
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace torvane::ui {
namespace {

// The squared distance between two rectangles; 0 when they overlap.
long long SquaredDistance(const QRect& a, const QRect& b) {
    // QRect's right() is left() + width() - 1. A window at x 0..99 and a screen starting at x 150
    // give dx = 150 - 99 = 51. Rectangles that only touch give 1, not 0.
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

long long OverlapArea(const QRect& a, const QRect& b) {
    const QRect overlap = a.intersected(b);
    // The width is widened to 64 bits before the multiply, so the area is computed in long long.
    return overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
}

// The screen closest to the window; of screens it overlaps, the one it overlaps most.
const QRect& NearestScreen(const QRect& window, const QList<QRect>& screens) {
    // The screens must not be empty; PlaceOnScreens returns early for that case. Because the
    // comparison is strict, the earliest screen wins a tie in both distance and overlap.
    const QRect* nearest = &screens.front();
    long long bestDistance = std::numeric_limits<long long>::max();
    long long bestOverlap = -1;
    for (const QRect& screen : screens) {
        const long long distance = SquaredDistance(window, screen);
        const long long overlap = OverlapArea(window, screen);
        if (distance < bestDistance || (distance == bestDistance && overlap > bestOverlap)) {
            nearest = &screen;
            bestDistance = distance;
            bestOverlap = overlap;
        }
    }
    return *nearest;
}

bool LiesOnScreens(const QRect& window, const QList<QRect>& screens) {
    // Each screen is cut out of the window's region, so a frame that spans two screens side by
    // side leaves nothing uncovered.
    QRegion uncovered(window);
    for (const QRect& screen : screens)
        uncovered -= screen;
    return uncovered.isEmpty();
}

} // namespace

QRect PlaceOnScreens(const QRect& saved, const QMargins& frame, const QList<QRect>& screens) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect outer(saved.topLeft(), saved.size() + frameSize);
    if (screens.isEmpty() || LiesOnScreens(outer, screens))
        return saved;
    const QRect& screen = NearestScreen(outer, screens);
    // Bounding the size to the screen keeps each clamp's upper limit at or above its lower one, as
    // std::clamp requires. A 2000-wide frame on a 1920-wide screen at x 0 becomes 1920 wide, with
    // left clamped into [0, 0].
    const QSize size = outer.size().boundedTo(screen.size());
    const int left = std::clamp(outer.left(), screen.left(), screen.right() + 1 - size.width());
    const int top = std::clamp(outer.top(), screen.top(), screen.bottom() + 1 - size.height());
    // The frame is taken off again to give the inner size. expandedTo keeps at least 1×1 when the
    // frame alone is larger than the screen.
    return QRect(QPoint(left, top), (size - frameSize).expandedTo(QSize(1, 1)));
}

QList<QRect> AvailableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

} // namespace torvane::ui
