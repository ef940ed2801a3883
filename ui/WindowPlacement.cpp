// SPDX-License-Identifier: MIT
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace torvane::ui {
namespace {

// The band along the top edge that holds the title bar and the menu bar.
constexpr int kTopBandHeight = 40;
// How much of that band must show to grab the window with the mouse.
constexpr int kReachableWidth = 100;

bool IsReachable(const QRect& window, const QRect& screen) {
    if (window.top() < screen.top() || window.top() + kTopBandHeight > screen.bottom() + 1)
        return false;
    const int left = std::max(window.left(), screen.left());
    const int right = std::min(window.right(), screen.right());
    return right - left + 1 >= std::min(kReachableWidth, window.width());
}

// The squared distance between two rectangles; 0 when they overlap.
long long SquaredDistance(const QRect& a, const QRect& b) {
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

long long OverlapArea(const QRect& a, const QRect& b) {
    const QRect overlap = a.intersected(b);
    return overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
}

// The screen closest to the window; of screens it overlaps, the one it overlaps most.
const QRect& NearestScreen(const QRect& window, const QList<QRect>& screens) {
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

} // namespace

QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return saved;
    for (const QRect& screen : screens) {
        if (IsReachable(saved, screen))
            return saved;
    }
    const QRect& screen = NearestScreen(saved, screens);
    const QSize size = saved.size().boundedTo(screen.size());
    const int left = std::clamp(saved.left(), screen.left(), screen.right() + 1 - size.width());
    const int top = std::clamp(saved.top(), screen.top(), screen.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

QList<QRect> AvailableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

} // namespace torvane::ui
