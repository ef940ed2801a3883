// SPDX-License-Identifier: MIT
#include "cli/RenderCommand.h"

#include "cli/PathCheck.h"
#include "cli/SvgRaster.h"
#include "cli/TerminalText.h"
#include "files/AtomicFile.h"
#include "files/OutputFileStream.h"
#include "render/RenderFile.h"
#include "text/AsciiCase.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <sstream>

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;

enum class PictureFormat { Svg, Png, Pdf, Unknown };

PictureFormat FormatOf(const fs::path& output) {
    const std::string ext = text::LowerAscii(output.extension().string());
    if (ext == ".svg")
        return PictureFormat::Svg;
    if (ext == ".png")
        return PictureFormat::Png;
    if (ext == ".pdf")
        return PictureFormat::Pdf;
    return PictureFormat::Unknown;
}

// Streams the SVG straight into the output file.
bool WriteSvg(const RenderCommandOptions& options, const render::RenderOptions& renderOptions,
              render::RenderFileResult& result, std::string& error) {
    OutputFileStream file(options.output);
    if (!file.isOpen()) {
        error = messages::Text(file.error(), messages::Language::English);
        return false;
    }
    result = render::RenderDrawingFile(options.file, file, renderOptions);
    if (!result.rendered)
        return false;
    if (!file.commit()) {
        error = messages::Text(file.error(), messages::Language::English);
        return false;
    }
    return true;
}

// PNG and PDF go through the SVG text in memory.
bool WriteConverted(const RenderCommandOptions& options, PictureFormat format,
                    const render::RenderOptions& renderOptions, render::RenderFileResult& result,
                    std::string& error) {
    std::ostringstream svg;
    result = render::RenderDrawingFile(options.file, svg, renderOptions);
    if (!result.rendered)
        return false;
    std::optional<std::string> bytes;
    if (format == PictureFormat::Pdf) {
        bytes = SvgToPdf(svg.view(), result.sheet.width, result.sheet.height, error);
    } else {
        const int height = HeightForWidth(options.width, result.sheet.width, result.sheet.height);
        if (std::optional<Raster> raster = RasterizeSvg(svg.view(), options.width, height, error))
            bytes = EncodePng(*raster, error);
    }
    if (!bytes)
        return false;
    if (!WriteFileAtomically(options.output, *bytes)) {
        error = "cannot write " + options.output;
        return false;
    }
    return true;
}

} // namespace

CLI::App* AddRenderCommand(CLI::App& app, RenderCommandOptions& o, messages::Language language) {
    CLI::App* render =
        app.add_subcommand("render", "Draw a drawing or figure into an SVG, PNG or PDF file");
    render->add_option("file", o.file, "Drawing (.jww) or figure (.jws)")
        ->required()
        ->check(ExistingPathCheck(language, PathKind::File))
        ->option_text("FILE");
    render->add_option("-o,--output", o.output, "Picture to write: NAME.svg, NAME.png or NAME.pdf")
        ->required()
        ->option_text("FILE");
    render
        ->add_option("--width", o.width,
                     "Width of a PNG picture in pixels (1 to " +
                         std::to_string(kLargestRasterSide) + ")")
        ->check(CLI::Validator(CLI::Range(1, kLargestRasterSide)).description(""))
        ->option_text("PIXELS");
    render->footer("Exit status: 0 the picture was written; 1 it could not be; 2 wrong options.");
    render->add_flag("--monochrome", o.monochrome, "Draw everything in black");
    return render;
}

int RunRender(const RenderCommandOptions& options, std::ostream& out, std::ostream& err) {
    const PictureFormat format = FormatOf(options.output);
    if (format == PictureFormat::Unknown) {
        err << "error: the output file " << Printable(options.output)
            << " must end in .svg, .png or .pdf\n";
        return kUsageError;
    }
    render::RenderOptions renderOptions;
    renderOptions.monochrome = options.monochrome;
    render::RenderFileResult result;
    std::string error;
    const bool written = format == PictureFormat::Svg
                             ? WriteSvg(options, renderOptions, result, error)
                             : WriteConverted(options, format, renderOptions, result, error);
    if (!written) {
        err << "error: " << Printable(options.file) << ": "
            << Printable(error.empty() ? messages::Text(result.reason, messages::Language::English)
                                       : error)
            << "\n";
        return 1;
    }
    out << Printable(options.file) << ": drawn into " << Printable(options.output) << "\n";
    if (!result.complete) {
        err << "warning: " << Printable(options.file) << ": drawn as far as it was read ("
            << Printable(messages::Text(result.reason, messages::Language::English)) << ")\n";
        return 1;
    }
    return 0;
}

} // namespace torvane::cli
