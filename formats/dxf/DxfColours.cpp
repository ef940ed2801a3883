// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace torvane::dxf {
namespace {

// Packs 0xRRGGBB; each channel must already lie in 0 to 255.
constexpr uint32_t Rgb(int r, int g, int b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// ACI 10 to 249 run through 24 hues in steps of 15 degrees, ten shades each:
// five brightness levels, each fully saturated and then half-saturated.
constexpr int kBrightness[5] = {255, 204, 153, 127, 76};

// HSV to RGB. For example, ACI 20 gives hueIndex 1 and shade 0, so hue is 0.25, sextant 0 and f is
// 0.25, with value 255 and saturation 1. That makes r 255, g 255·0.25 = 63.75, rounded to 64, and
// b 0, so the colour is 0xFF4000.
uint32_t ShadeOfHue(int hueIndex, int shade) {
    const double value = kBrightness[shade / 2];
    const double saturation = shade % 2 == 0 ? 1.0 : 0.5;
    const double hue = hueIndex * 15.0 / 60.0; // sextant, 0 to 6
    const int sextant = static_cast<int>(hue) % 6;
    const double f = hue - std::floor(hue);
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sextant) {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    default:
        r = value, g = p, b = q;
        break;
    }
    return Rgb(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)));
}

// Indices 0 to 9 are fixed colours, 10 to 249 are hue shades, and 250 to 255 run from dark grey to
// white. Entry 0 is filled but never returned by RgbOfAci or chosen by NearestAci.
std::array<uint32_t, 256> MakeAciTable() {
    std::array<uint32_t, 256> table{};
    const uint32_t first[10] = {Rgb(0, 0, 0),      Rgb(255, 0, 0),     Rgb(255, 255, 0),
                                Rgb(0, 255, 0),    Rgb(0, 255, 255),   Rgb(0, 0, 255),
                                Rgb(255, 0, 255),  Rgb(255, 255, 255), Rgb(128, 128, 128),
                                Rgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i)
        table[i] = first[i];
    for (int i = 10; i < 250; ++i)
        table[i] = ShadeOfHue((i - 10) / 10, (i - 10) % 10);
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        table[250 + i] = Rgb(greys[i], greys[i], greys[i]);
    return table;
}

// Built once, on the first call; C++ makes this static's initialisation safe when several threads
// call it at once.
const std::array<uint32_t, 256>& AciTable() {
    static const std::array<uint32_t, 256> table = MakeAciTable();
    return table;
}

// Squared Euclidean distance in RGB; the square root is left out since results are only compared.
long Distance(uint32_t a, uint32_t b) {
    const long dr = long(a >> 16) - long(b >> 16);
    const long dg = long((a >> 8) & 255) - long((b >> 8) & 255);
    const long db = long(a & 255) - long(b & 255);
    return dr * dr + dg * dg + db * db;
}

constexpr int kLineweights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

} // namespace

uint32_t RgbOfAci(int aci) {
    return aci >= 1 && aci <= 255 ? AciTable()[size_t(aci)] : 0;
}

// Only exact black or white become 7, because the search skips 7. A near-black colour such as
// 0x010101 goes to the nearest other index. The strict comparison keeps the lower index on ties.
int NearestAci(uint32_t rgb) {
    if (rgb == 0 || rgb == 0xffffff)
        return kAciForeground;
    const auto& table = AciTable();
    int best = kAciForeground;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 1; i < 256; ++i) {
        if (i == kAciForeground)
            continue;
        const long d = Distance(rgb, table[size_t(i)]);
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}

// Example: 0.27 mm is 27 hundredths, and lower_bound finds 30. With 25 below it, 27 − 25 = 2 ≤ 30
// − 27 = 3, so the result is 25. Negative widths give 0, widths past 2.11 give 211, and NaN or
// infinity give 0.
int NearestLineweight(double widthMm) {
    const double hundredths = widthMm * 100;
    if (!std::isfinite(hundredths))
        return kLineweights[0];
    // The table ascends: the nearest is the first weight at or above, or
    // the one before it; a tie takes the thinner.
    const int* above = std::lower_bound(std::begin(kLineweights), std::end(kLineweights),
                                        hundredths, [](int w, double h) { return w < h; });
    if (above == std::begin(kLineweights))
        return *above;
    const int* below = above - 1;
    if (above == std::end(kLineweights))
        return *below;
    return hundredths - *below <= *above - hundredths ? *below : *above;
}

} // namespace torvane::dxf
