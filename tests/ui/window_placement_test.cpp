// SPDX-License-Identifier: MIT
// Where a window saved on an earlier run goes on the screens there are now:
// its frame, not only its inside, lies on them.
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

// Each saved and placed rectangle gives the outer frame corner and the inside size. PlaceOnScreens
// moves or shrinks the window so that its whole frame, not only its inside, lies on the screens.
TEST(WindowPlacementTest, TheFrameIsFittedOntoTheScreens) {
    const QList<QRect> twoScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QList<QRect> laptop = {QRect(0, 0, 1600, 1000)};
    // A 696 × 478 inside becomes 698 × 502 outside. On the 1600 × 1000 laptop, x 904 puts the
    // frame's right edge at 1602, so x is moved to 902. A larger window shrinks to 1598 × 976.
    const QMargins frame(1, 23, 1, 1); // a title bar and thin borders
    const struct {
        const char* what;
        QList<QRect> screens;
        QMargins frame;
        // Saved rectangles wholly on a screen come back unchanged. One off every screen is moved
        // against the nearest edge: with the second screen gone, x becomes 1920 - 698. With no
        // screens at all, nothing changes.
        QRect saved, placed; // outer corner and inner size
    } cases[] = {
        {"on the first screen", twoScreens, frame, QRect(192, 107, 696, 478),
         QRect(192, 107, 696, 478)},
        {"on the second screen", twoScreens, frame, QRect(2000, 300, 696, 478),
         QRect(2000, 300, 696, 478)},
        {"across both screens", twoScreens, frame, QRect(1700, 100, 696, 478),
         QRect(1700, 100, 696, 478)},
        {"filling the screen to its last pixel", laptop, frame, QRect(0, 0, 1598, 976),
         QRect(0, 0, 1598, 976)},
        {"larger than the screen", laptop, frame, QRect(0, 0, 2400, 1300), QRect(0, 0, 1598, 976)},
        {"larger than the screen, placed inside it", laptop, frame, QRect(100, 50, 2400, 1300),
         QRect(0, 0, 1598, 976)},
        {"only the frame overhangs the right edge", laptop, frame, QRect(904, 100, 696, 478),
         QRect(902, 100, 696, 478)},
        {"only the frame overhangs the bottom edge", laptop, frame, QRect(100, 510, 696, 478),
         QRect(100, 1000 - 502, 696, 478)},
        {"partly off the left edge", twoScreens, frame, QRect(-500, 100, 696, 478),
         QRect(0, 100, 696, 478)},
        {"on a former third screen to the right", twoScreens, frame, QRect(3500, 200, 696, 478),
         QRect(3200 - 698, 200, 696, 478)},
        {"second screen gone",
         {QRect(0, 0, 1920, 1080)},
         frame,
         QRect(2000, 300, 696, 478),
         QRect(1920 - 698, 300, 696, 478)},
        {"title bar above the screen (crept up)", twoScreens, frame, QRect(192, -60, 696, 478),
         QRect(192, 0, 696, 478)},
        {"below every screen", twoScreens, frame, QRect(100, 3000, 696, 478),
         QRect(100, 1080 - 502, 696, 478)},
        {"off and larger than the nearest screen", twoScreens, frame, QRect(5000, 5000, 1600, 1200),
         QRect(1920, 0, 1278, 1000)},
        {"screen areas that do not start at 0 (a panel, a screen to the left)",
         {QRect(-1280, 200, 1280, 800)},
         frame,
         QRect(192, 107, 696, 478),
         QRect(-698, 200, 696, 478)},
        {"frame not known yet: the inside is fitted", laptop, QMargins(), QRect(0, 0, 2400, 1300),
         QRect(0, 0, 1600, 1000)},
        {"no screens at all", {}, frame, QRect(5000, 5000, 696, 478), QRect(5000, 5000, 696, 478)},
    };
    // Names the failing case by its description.
    for (const auto& c : cases)
        EXPECT_EQ(ui::PlaceOnScreens(c.saved, c.frame, c.screens), c.placed) << c.what;
}

} // namespace
} // namespace torvane::testing
