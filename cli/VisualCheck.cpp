// SPDX-License-Identifier: MIT
#include "cli/VisualCheck.h"

#include "cli/SvgRaster.h"
#include "cli/TerminalText.h"
#include "render/RenderFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace torvane::cli {
namespace {

// Anti-aliasing differs by a few levels where nothing changed; a pixel counts
// as drawn below this grey, as differing beyond this step.
constexpr int kDrawnBelow = 224;
constexpr int kDifferenceStep = 64;

// Weighted grey of red, green and blue at 30, 59 and 11 percent, with alpha ignored: pure red
// 0xFFFF0000 gives 255 × 30 / 100 = 76.
int Grey(uint32_t argb) {
    return (((argb >> 16) & 0xff) * 30 + ((argb >> 8) & 0xff) * 59 + (argb & 0xff) * 11) / 100;
}

// Both files are drawn in monochrome and without pictures, so changed colours or embedded images
// do not count as differences.
std::optional<Raster> Draw(const std::filesystem::path& path, int width, int* height,
                           messages::Message& error) {
    render::RenderOptions options;
    options.monochrome = true;
    options.pictures = false;
    std::ostringstream svg;
    const render::RenderFileResult result = render::RenderDrawingFile(path, svg, options);
    if (!result.rendered) {
        error = {messages::MessageId::FileFailed, {path.string(), result.reason}};
        return std::nullopt;
    }
    // The first call sets the height from its own sheet and the second reuses it, so both rasters
    // have the same size and can be compared pixel by pixel.
    if (*height == 0)
        *height = HeightForWidth(width, result.sheet.width, result.sheet.height);
    return RasterizeSvg(svg.view(), width, *height, error);
}

} // namespace

bool VisualCheck::warns() const {
    // A check that could not compare also warns, so a failure is never reported as a pass.
    return !compared || differingShare > kVisualCheckThreshold;
}

VisualCheck CheckConversionVisually(const std::filesystem::path& source,
                                    const std::filesystem::path& written) {
    VisualCheck check;
    int height = 0;
    const std::optional<Raster> before = Draw(source, kVisualCheckWidth, &height, check.error);
    if (!before)
        return check;
    const std::optional<Raster> after = Draw(written, kVisualCheckWidth, &height, check.error);
    if (!after)
        return check;
    // Differences are counted over every pixel but divided by the drawn pixels only, so blank
    // paper does not dilute the share: 300 differing among 10000 drawn gives 0.03.
    uint64_t drawn = 0, differing = 0;
    for (size_t i = 0; i < before->pixels.size(); ++i) {
        const int a = Grey(before->pixels[i]), b = Grey(after->pixels[i]);
        if (a < kDrawnBelow || b < kDrawnBelow)
            ++drawn;
        if (std::abs(a - b) > kDifferenceStep)
            ++differing;
    }
    check.compared = true;
    // With nothing drawn in either picture the share is 0.
    check.differingShare = drawn == 0 ? 0 : double(differing) / double(drawn);
    return check;
}

void PrintVisualCheck(const VisualCheck& check, messages::Language language, std::ostream& out) {
    using messages::MessageId;
    if (!check.compared) {
        out << "  "
            << Printable(
                   messages::Text({MessageId::VisualCheckImpossible, {check.error}}, language))
            << "\n";
        return;
    }
    char percent[32];
    // The share is printed as a percentage with two decimals, so 0.0312 prints as 3.12%.
    std::snprintf(percent, sizeof percent, "%.2f%%", check.differingShare * 100);
    const MessageId said =
        check.warns() ? MessageId::VisualCheckWarns : MessageId::VisualCheckDiffers;
    out << "  " << messages::Text({said, {percent}}, language) << "\n";
}

nlohmann::json VisualCheckJson(const VisualCheck& check) {
    nlohmann::json j;
    j["compared"] = check.compared;
    // The share is null when no comparison was made, so a 0 in the JSON means two pictures with no
    // differing pixels.
    j["differing_share"] = check.compared ? nlohmann::json(check.differingShare) : nullptr;
    j["warning"] = check.warns();
    if (!check.compared)
        j["error"] = messages::Text(check.error, messages::Language::English);
    return j;
}

} // namespace torvane::cli
