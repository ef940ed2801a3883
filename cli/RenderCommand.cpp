// SPDX-License-Identifier: MIT
#include "cli/RenderCommand.h"

#include "cli/OptionChecks.h"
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
#include <thread>

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;
using messages::Message;
using messages::MessageId;

// Exit status for wrong options, as the subcommand's footer states; RunRender returns it when the
// output's extension names no known format.
constexpr int kUsageError = 2;

enum class PictureFormat { Svg, Png, Pdf, Unknown };

// The format comes from the output's extension alone, compared after lowering ASCII case, so
// "Plan.PNG" gives Png; an output with no extension or any other one is Unknown.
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
              render::RenderFileResult& result, std::optional<Message>& error) {
    // The output file is created before the drawing is read; when the drawing does not render, the
    // function returns before commit, with error left empty so that result.reason explains the
    // failure.
    Result<OutputFile> created = OutputFile::Create(options.output);
    if (!created) {
        error = created.error();
        return false;
    }
    OutputFileStream file(std::move(*created));
    result = render::RenderDrawingFile(options.file, file, renderOptions);
    if (!result.rendered)
        return false;
    // Only a successful commit finishes the write; a failed commit becomes the error, which
    // RunRender prints in place of result.reason.
    if (Result<void> committed = file.commit(); !committed) {
        error = committed.error();
        return false;
    }
    return true;
}

// PNG and PDF go through the SVG text in memory.
bool WriteConverted(const RenderCommandOptions& options, PictureFormat format,
                    const render::RenderOptions& renderOptions, render::RenderFileResult& result,
                    std::optional<Message>& error) {
    // The rasteriser's libraries (tens of them) load while the drawing is
    // read and drawn as SVG.
    std::ostringstream svg;
    {
        // The jthread joins when the block ends, so the libraries load alongside RenderDrawingFile
        // and have finished loading before the conversion below uses them.
        std::jthread loading(LoadRasteriser);
        result = render::RenderDrawingFile(options.file, svg, renderOptions);
    }
    if (!result.rendered)
        return false;
    // The conversion functions overwrite this with their own reason; EmptyPicture stays only if
    // nothing else was reported, and the message is used only when no bytes come back.
    Message failure{MessageId::EmptyPicture, {}};
    std::optional<std::string> bytes;
    if (format == PictureFormat::Pdf) {
        bytes = SvgToPdf(svg.view(), result.sheet.width, result.sheet.height, failure);
    } else {
        // The height keeps the sheet's proportions: a width of 2000 on a 420 × 297 sheet gives
        // 2000 × 297 / 420 = 1414.3, rounded to 1414.
        const int height = HeightForWidth(options.width, result.sheet.width, result.sheet.height);
        // A failed rasterisation leaves bytes empty, so it takes the same failure path as a failed
        // encoding.
        if (std::optional<Raster> raster = RasterizeSvg(svg.view(), options.width, height, failure))
            bytes = EncodePng(*raster, failure);
    }
    if (!bytes) {
        error = std::move(failure);
        return false;
    }
    // PNG and PDF bytes are held in memory and written in one call; a failure there is reported as
    // CannotWrite naming the output.
    if (!WriteFileAtomically(options.output, *bytes)) {
        error = Message{MessageId::CannotWrite, {options.output}};
        return false;
    }
    return true;
}

} // namespace

// The language is stored in the options so that RunRender prints in it, and the checks below word
// their errors in the same language.
CLI::App* AddRenderCommand(CLI::App& app, RenderCommandOptions& o, messages::Language language) {
    o.language = language;
    CLI::App* render =
        app.add_subcommand("render", "Draw a drawing or figure into an SVG, PNG or PDF file");
    render->add_option("file", o.file, "Drawing (.jww) or figure (.jws)")
        ->required()
        ->check(ExistingPathCheck(language, PathKind::File))
        ->option_text("FILE");
    render->add_option("-o,--output", o.output, "Picture to write: NAME.svg, NAME.png or NAME.pdf")
        ->required()
        ->option_text("FILE");
    // The range check keeps --width between 1 and kLargestRasterSide; when the option is absent,
    // the default in RenderCommandOptions applies.
    render
        ->add_option("--width", o.width,
                     "Width of a PNG picture in pixels (1 to " +
                         std::to_string(kLargestRasterSide) + ")")
        ->check(RangeCheck(language, 1, kLargestRasterSide))
        ->option_text("PIXELS");
    render->footer("Exit status: 0 the picture was written; 1 it could not be; 2 wrong options.");
    render->add_flag("--monochrome", o.monochrome, "Draw everything in black");
    return render;
}

// The extension is checked before anything is read, so a wrong output name costs no rendering.
int RunRender(const RenderCommandOptions& options, std::ostream& out, std::ostream& err) {
    const PictureFormat format = FormatOf(options.output);
    // Every message passes through Printable, so file names and reasons taken from a drawing
    // cannot put control characters on the terminal.
    const auto say = [&options](MessageId id, std::vector<messages::Argument> args) {
        return Printable(messages::Text({id, std::move(args)}, options.language)) + "\n";
    };
    if (format == PictureFormat::Unknown) {
        err << say(MessageId::RenderOutputKind, {options.output});
        return kUsageError;
    }
    render::RenderOptions renderOptions;
    renderOptions.monochrome = options.monochrome;
    render::RenderFileResult result;
    std::optional<Message> error;
    const bool written = format == PictureFormat::Svg
                             ? WriteSvg(options, renderOptions, result, error)
                             : WriteConverted(options, format, renderOptions, result, error);
    if (!written) {
        // An error from creating, converting or writing the file comes first; without one, the
        // renderer's reason for not rendering is shown.
        err << say(MessageId::RenderFailed, {options.file, error ? *error : result.reason});
        return 1;
    }
    // A picture drawn from a partial read still prints the success line on out, then reports the
    // part read on err and returns 1.
    out << say(MessageId::Drawn, {options.file, options.output});
    if (!result.complete) {
        err << say(MessageId::DrawnInPart, {options.file, result.reason});
        return 1;
    }
    return 0;
}

} // namespace torvane::cli
