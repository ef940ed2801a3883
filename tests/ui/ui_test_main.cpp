// SPDX-License-Identifier: MIT
// The window tests run on Qt's offscreen platform: no display is needed. Its
// one screen is made 1366 × 768, a common laptop's, where the window's
// design place (192, 107, 696 × 478) lies wholly on the screen.
#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

constexpr char kScreenConfiguration[] =
    R"({"windowFrameMargins": true,
        "screens": [{"name": "test", "x": 0, "y": 0, "width": 1366, "height": 768,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

} // namespace

int main(int argc, char** argv) {
    QTemporaryFile screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(kScreenConfiguration);
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
