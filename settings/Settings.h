// SPDX-License-Identifier: MIT
// The conversion settings record and the window values kept in the settings
// file. Both are plain records owned by whoever runs the work (the main window
// or one command-line run); nothing here is global.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torvane {

// Conversion options and folders. SettingsFile.cpp maps each field to its key
// in the settings file.
struct Settings {
    std::string destinationFolder;  // ends with "/" when chosen through its dialog
    std::string fileName;           // read and written back unchanged
    int32_t targetVersionIndex = 0; // in kTargetVersions: 0 = 6.00 ... 3 = 3.00
    int32_t reencodeImages = 0;     // flag: convert extracted bitmaps to another format
    int32_t deleteExtracted = 0;    // flag: delete the extracted file after converting it
    int32_t imageFormat = 0;        // 0 same, 1 BMP, 2 GIF, 3 PNG, 4 JPEG, 5 TIFF
    int32_t bmpColorMode = 5;       // BMP colour mode 0-6
    int32_t jpegQuality = 75;       // JPEG quality 0-100
    int32_t tiffCompression = 0;    // TIFF compression 0-6
    int32_t colorDepthChange = 0;   // colour reduction or increase 0-5
    int32_t dither = 0;             // flag: dither when reducing colours
    int32_t monoThreshold = 128;    // threshold for monochrome 0-255
    int32_t writeDxf = 0;           // flag: write DXF in place of the target version
    int32_t dxfPaperUnits = 0;      // flag: DXF in paper millimetres, not real-world ones
};

inline constexpr int kFileListColumnCount = 7;
// The window's file-type filters: all files, *.jw?, *.jww, *.jws.
inline constexpr int32_t kFileTypeFilterCount = 4;

// The user's home folder with a trailing "/": $HOME, else the password
// database's entry, else "/".
std::string HomeFolder();

// Window layout, search folder and file-type filter: the values the main window
// applies at start-up and hands back at exit. The defaults are the design values.
struct WindowGeometry {
    int32_t mainLeft = 192;
    int32_t mainTop = 107;
    int32_t mainWidth = 696;
    int32_t mainHeight = 478;
    int32_t settingsDialogLeft = 189;
    int32_t settingsDialogTop = 99;
    int32_t treePaneWidth = 160;
    std::array<int32_t, kFileListColumnCount> columnWidths{64, 64, 64, 64, 64, 64, 64};
    std::string searchFolder = HomeFolder();
    int32_t fileTypeFilter = 1; // outside 0 to kFileTypeFilterCount - 1 means no selection
};

} // namespace torvane
