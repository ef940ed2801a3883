// SPDX-License-Identifier: MIT
// Where a window saved on an earlier run goes when the screens have changed.
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

TEST(WindowPlacementTest, WindowsOffEveryScreenMoveOntoTheNearest) {
    const QList<QRect> twoScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* what;
        QList<QRect> screens;
        QRect saved, placed;
    } cases[] = {
        {"on the first screen", twoScreens, QRect(192, 107, 696, 478), QRect(192, 107, 696, 478)},
        {"on the second screen", twoScreens, QRect(2000, 300, 696, 478),
         QRect(2000, 300, 696, 478)},
        {"across both screens", twoScreens, QRect(1700, 100, 696, 478), QRect(1700, 100, 696, 478)},
        {"partly off the left edge, title bar still reachable", twoScreens,
         QRect(-500, 100, 696, 478), QRect(-500, 100, 696, 478)},
        {"larger than the screen but reachable", twoScreens, QRect(10, 10, 2500, 1500),
         QRect(10, 10, 2500, 1500)},
        {"on a former third screen to the right", twoScreens, QRect(3500, 200, 696, 478),
         QRect(3200 - 696, 200, 696, 478)},
        {"second screen gone",
         {QRect(0, 0, 1920, 1080)},
         QRect(2000, 300, 696, 478),
         QRect(1920 - 696, 300, 696, 478)},
        {"title bar above the screen (crept up)", twoScreens, QRect(192, -60, 696, 478),
         QRect(192, 0, 696, 478)},
        {"only a sliver on the left edge", twoScreens, QRect(-650, 100, 696, 478),
         QRect(0, 100, 696, 478)},
        {"below every screen", twoScreens, QRect(100, 3000, 696, 478),
         QRect(100, 1080 - 478, 696, 478)},
        {"off and larger than the nearest screen", twoScreens, QRect(5000, 5000, 1600, 1200),
         QRect(1920, 0, 1280, 1024)},
        {"screen areas that do not start at 0",
         {QRect(-1280, 200, 1280, 800)},
         QRect(192, 107, 696, 478),
         QRect(-696, 200, 696, 478)},
        {"no screens at all", {}, QRect(5000, 5000, 696, 478), QRect(5000, 5000, 696, 478)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::PlaceOnScreens(c.saved, c.screens), c.placed) << c.what;
}

} // namespace
} // namespace torvane::testing
