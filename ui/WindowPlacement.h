// SPDX-License-Identifier: MIT
// Where a window saved on an earlier run goes on the screens there are now.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

namespace torvane::ui {

// `saved` is a window's outer position (its frame's corner) and its inner
// size; `frame` is what the window manager adds around it; `screens` are the
// usable areas of the screens. The window stays where it was when its whole
// frame lies on the screens (on one, or across screens side by side).
// Otherwise it goes onto the screen it overlaps most, or the nearest: its
// frame shrunk to that screen's area when larger, then moved inside it.
// Returns the outer position and the inner size. Without any screen the
// saved place is kept.
QRect PlaceOnScreens(const QRect& saved, const QMargins& frame, const QList<QRect>& screens);

// The usable areas of the screens the application has now.
QList<QRect> AvailableScreenAreas();

} // namespace torvane::ui
