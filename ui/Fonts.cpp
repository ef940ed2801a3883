// SPDX-License-Identifier: MIT
#include "ui/Fonts.h"

#include <QStringList>

namespace torvane::ui {
namespace {

// setFamilies gives an ordered fallback list; the style hint picks a font when none of the
// families is installed, and a pixel size keeps the text size independent of screen DPI.
QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont GothicFont(int pixelSize) {
    // The TypeWriter hint asks for a fixed-pitch font when none of these families is present.
    return MakeFont({"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic",
                     "Noto Sans CJK JP", "Droid Sans Fallback"},
                    QFont::TypeWriter, pixelSize);
}

QFont PGothicFont(int pixelSize) {
    // Proportional families come first, then the fixed-pitch IPAGothic.
    return MakeFont({"IPAPGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic", "IPAGothic",
                     "Droid Sans Fallback"},
                    QFont::SansSerif, pixelSize);
}

} // namespace torvane::ui
