// The conversion settings record and the window values kept in the settings
// file. Both are plain records owned by whoever runs the work (the main window
// or one command-line run); nothing here is global.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torvane {

// Conversion options and folders. Fields carry the names of their keys in the
// settings file.
struct Settings {
    std::string FLD2;    // destination folder; ends with "/" when chosen through its dialog
    std::string FNAM;    // read and written back unchanged
    int32_t JVER = 0;    // target version index: 0 = 6.00, 1 = 4.20, 2 = 3.51, 3 = 3.00
    int32_t ICONV = 0;   // flag: convert extracted bitmaps to another format
    int32_t IDELE = 0;   // flag: delete the extracted file after converting it
    int32_t ITYPE = 0;   // target image format: 0 same, 1 BMP, 2 GIF, 3 PNG, 4 JPEG, 5 TIFF
    int32_t I_BMP = 5;   // BMP colour mode 0-6
    int32_t I_JPG = 75;  // JPEG quality 0-100
    int32_t I_TIF = 0;   // TIFF compression 0-6
    int32_t IDOWN = 0;   // colour reduction or increase 0-5
    int32_t IDIZA = 0;   // flag: dither when reducing colours
    int32_t IMONO = 128; // threshold for monochrome 0-255
};

inline constexpr int kFileListColumnCount = 7;

// The user's home folder with a trailing "/": $HOME, else the password
// database's entry, else "/".
std::string HomeFolder();

// Window layout, search folder and file-type filter: the values the main window
// applies at start-up and hands back at exit. The defaults are the design values.
struct WindowGeometry {
    int32_t F1_X = 192; // main window left
    int32_t F1_Y = 107; // main window top
    int32_t F1_W = 696; // main window width
    int32_t F1_H = 478; // main window height
    int32_t F3_X = 189; // settings dialog left
    int32_t F3_Y = 99;  // settings dialog top
    int32_t F1P1 = 160; // folder-tree pane width
    std::array<int32_t, kFileListColumnCount> F1S{64, 64, 64, 64, 64, 64, 64}; // column widths
    std::string FLD1 = HomeFolder();                                           // search folder
    int32_t FTYP = 1; // file-type filter index; outside 0-3 means no selection
};

// Drawing version number for a target version index; any index other than
// 0, 1 or 2 selects 3.00.
int32_t TargetVersionFromIndex(int32_t jver);

} // namespace torvane
