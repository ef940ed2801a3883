// SPDX-License-Identifier: MIT
// Fontconfig limited to the IPA fonts that the renderer names. The system's
// configuration costs a picture more than drawing it: fontconfig parses every
// file under /etc/fonts and reads the cache of every font folder, and pango
// sorts all the fonts for each size of text. The renderer asks only for
// IPAGothic and IPAMincho, so a configuration of their folders alone (read
// from fontconfig's own caches) draws the same glyphs, as long as those fonts
// hold every character of the texts.
#pragma once

#include <string_view>

namespace torvane::cli {

// Called before each picture is drawn; only the first call chooses. It makes
// fontconfig's current configuration one of the IPA font folders alone when
// the fonts that `svg` names are found there and hold every character of its
// texts. Otherwise (fonts elsewhere or missing, a character that they lack, a
// configuration of the user's own in FONTCONFIG_FILE or FONTCONFIG_PATH)
// fontconfig loads the system's configuration as before, with its fallback
// fonts. Pango keeps the configuration it starts with, so the pictures that
// the same process draws later (the visual check's second one) use it too.
void ChooseFontConfiguration(std::string_view svg);

// True when every font family that `svg` names is one of the IPA fonts, found
// by that name in fontconfig's current configuration, and those fonts hold
// every character of its texts: one font a text draws everything, with no
// fallback for a character it lacks.
bool NamedFontsCover(std::string_view svg);

} // namespace torvane::cli
