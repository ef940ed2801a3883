// SPDX-License-Identifier: MIT
#include "cli/modules/IpaFontConfig.h"

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace torvane::cli {
namespace {

// Where distributions install the IPA fonts: Debian and Ubuntu
// (fonts-ipafont-gothic, fonts-ipafont-mincho), Fedora (ipa-gothic-fonts,
// ipa-mincho-fonts). Fonts found nowhere here are found by the system's
// configuration.
constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/opentype/ipafont-gothic",
    "/usr/share/fonts/opentype/ipafont-mincho",
    "/usr/share/fonts/ipa-gothic-fonts",
    "/usr/share/fonts/ipa-mincho-fonts",
};

constexpr std::string_view kFamilies[] = {"IPAGothic", "IPAMincho"};

// The folders' font lists come from the caches that fc-cache keeps (the
// system's, Fedora's, the user's). The rules are fontconfig's own synthetic
// styles, which the system's configuration applies too: an oblique slant for
// italic and emboldening for bold, as the IPA fonts have neither.
constexpr const char* kRules = R"(<?xml version="1.0"?>
<fontconfig>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir>/usr/lib/fontconfig/cache</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>
      </times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

struct ConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigRelease>;

bool IsFolder(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool Names(std::string_view svg, std::string_view family) {
    return svg.find("font-family=\"" + std::string(family) + '"') != std::string_view::npos;
}

// The characters of the family's font in `config`; nullptr when it has none.
FcCharSet* CharactersOf(FcConfig* config, std::string_view family) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
             ++n) {
            if (family != reinterpret_cast<const char*>(name))
                continue;
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch)
                return characters;
        }
    }
    return nullptr;
}

// The next character of UTF-8 `text` at `at` (advanced past it); 0 for a
// byte that starts no valid character.
char32_t NextCharacter(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead > 0xF4 || at + more > text.size())
        return 0;
    char32_t c = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((byte(at) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

// True when every character of the picture's texts (what stands between a
// tag and the next; markup is ASCII) is in `characters`. Line breaks between
// tags are never drawn; an entity (&amp;) is ASCII throughout.
bool Covers(const std::vector<FcCharSet*>& characters, std::string_view svg) {
    bool inText = false;
    for (size_t at = 0; at < svg.size();) {
        const char byte = svg[at];
        if (byte == '<' || byte == '>') {
            inText = byte == '>';
            ++at;
            continue;
        }
        const char32_t c = NextCharacter(svg, at);
        if (!inText || c == '\n' || c == '\r' || c == '\t')
            continue;
        for (FcCharSet* set : characters) {
            if (c == 0 || !FcCharSetHasChar(set, c))
                return false;
        }
    }
    return true;
}

// The configuration of the IPA font folders, when it holds the fonts that
// `svg` names and they hold its characters.
Config IpaConfiguration(std::string_view svg) {
    Config config(FcConfigCreate());
    if (!config || !FcConfigParseAndLoadFromMemory(
                       config.get(), reinterpret_cast<const FcChar8*>(kRules), FcTrue))
        return nullptr;
    for (const char* folder : kFontFolders) {
        if (IsFolder(folder) &&
            !FcConfigAppFontAddDir(config.get(), reinterpret_cast<const FcChar8*>(folder)))
            return nullptr;
    }
    std::vector<FcCharSet*> characters;
    for (std::string_view family : kFamilies) {
        if (!Names(svg, family))
            continue;
        FcCharSet* set = CharactersOf(config.get(), family);
        if (set == nullptr)
            return nullptr;
        characters.push_back(set);
    }
    if (!Covers(characters, svg))
        return nullptr;
    return config;
}

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

bool HasFamily(FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (family == reinterpret_cast<const char*>(name))
            return true;
    }
    return false;
}

// True when every font-family attribute of `svg` is one of kFamilies.
bool NamesOnlyIpaFonts(std::string_view svg) {
    constexpr std::string_view kAttribute = "font-family=\"";
    for (size_t at = svg.find(kAttribute); at != std::string_view::npos;
         at = svg.find(kAttribute, at + 1)) {
        const size_t start = at + kAttribute.size(), end = svg.find('"', start);
        const std::string_view name = svg.substr(start, end - start);
        if (end == std::string_view::npos ||
            std::find(std::begin(kFamilies), std::end(kFamilies), name) == std::end(kFamilies))
            return false;
    }
    return true;
}

} // namespace

bool NamedFontsCover(std::string_view svg) {
    if (!NamesOnlyIpaFonts(svg))
        return false;
    std::vector<Pattern> fonts;
    std::vector<FcCharSet*> characters;
    for (std::string_view family : kFamilies) {
        if (!Names(svg, family))
            continue;
        Pattern pattern(FcPatternCreate());
        const std::string name(family);
        if (!pattern ||
            !FcPatternAddString(pattern.get(), FC_FAMILY,
                                reinterpret_cast<const FcChar8*>(name.c_str())) ||
            !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
            return false;
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        Pattern font(FcFontMatch(nullptr, pattern.get(), &result));
        FcCharSet* set = nullptr;
        if (!font || !HasFamily(font.get(), family) ||
            FcPatternGetCharSet(font.get(), FC_CHARSET, 0, &set) != FcResultMatch)
            return false;
        characters.push_back(set);
        fonts.push_back(std::move(font));
    }
    return Covers(characters, svg);
}

void ChooseFontConfiguration(std::string_view svg) {
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    if (std::getenv("FONTCONFIG_FILE") != nullptr || std::getenv("FONTCONFIG_PATH") != nullptr)
        return;
    // Kept for the whole process: some versions of fontconfig take no
    // reference of their own to the current configuration.
    if (Config config = IpaConfiguration(svg); config && FcConfigSetCurrent(config.get()))
        config.release();
}

} // namespace torvane::cli
