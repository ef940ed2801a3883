// SPDX-License-Identifier: MIT
// Where a window saved on an earlier run goes on the screens there are now.
#pragma once

#include <QList>
#include <QRect>

namespace torvane::ui {

// `saved` is a window's outer position and its size; `screens` are the
// usable areas of the screens. The window stays where it was while a person
// can still reach it: the band along its top edge (title bar and menus) lies
// inside one screen for at least a hand's width. Otherwise it goes onto the
// nearest screen, shrunk to fit that screen when it is larger. Without any
// screen the saved place is kept.
QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& screens);

// The usable areas of the screens the application has now.
QList<QRect> AvailableScreenAreas();

} // namespace torvane::ui
