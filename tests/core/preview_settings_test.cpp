// SPDX-License-Identifier: MIT
// The preview pane's section of the settings file.
#include "settings/PreviewSettings.h"
#include "settings/SettingsFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

// With no file the loaders give width 0 and visible. Saving the preview section after SaveSettings
// must keep the keys SaveSettings wrote, as the reload of targetVersionIndex checks.
TEST(PreviewSettings, RoundTripBesideTheFixedKeys) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "torvane.ini";
    EXPECT_EQ(LoadPreviewSettings(file).width, 0); // no file: defaults
    EXPECT_TRUE(LoadPreviewSettings(file).visible);

    Settings settings;
    settings.targetVersionIndex = 2;
    ASSERT_TRUE(SaveSettings(file, settings, WindowGeometry{}));
    // The pair is read back as visible false and width 333.
    ASSERT_TRUE(SavePreviewSettings(file, {false, 333}));
    const PreviewSettings loaded = LoadPreviewSettings(file);
    EXPECT_FALSE(loaded.visible);
    EXPECT_EQ(loaded.width, 333);

    Settings again;
    WindowGeometry geometry;
    LoadSettings(file, again, geometry);
    EXPECT_EQ(again.targetVersionIndex, 2); // the old keys stay as they were
}

TEST(PreviewSettings, IgnoresWidthsOutOfRange) {
    TempDir dir;
    // Negative, zero, non-numeric and too-large widths each fall back to 0, while the section's
    // Visible=0 is still honoured.
    for (const char* width : {"-5", "0", "abc", "100000"}) {
        const std::string text = std::string("[Preview]\nVisible=0\nWidth=") + width + "\n";
        const std::filesystem::path path =
            dir.write("p.ini", std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_EQ(LoadPreviewSettings(path).width, 0) << width;
        EXPECT_FALSE(LoadPreviewSettings(path).visible);
    }
}

} // namespace
} // namespace torvane::testing
