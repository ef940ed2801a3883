// torvane-cli: converts and inspects Jw_cad drawings from the shell.
#include "ProjectVersion.h"
#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"
#include "cli/Messages.h"
#include "cli/RenderCommand.h"
#include "files/InterruptCleanup.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

namespace {

constexpr int kUsageError = 2;

using Choices = std::map<std::string, int32_t>;

// An option whose word selects a settings value; unset leaves the settings file's.
void AddChoice(CLI::App& command, const std::string& name, std::optional<int32_t>& field,
               const Choices& choices, const std::string& help) {
    command
        .add_option_function<std::string>(
            name, [&field, choices](const std::string& word) { field = choices.at(word); }, help)
        ->check(CLI::IsMember(choices));
}

void AddRange(CLI::App& command, const std::string& name, std::optional<int32_t>& field, int lo,
              int hi, const std::string& help) {
    command
        .add_option_function<int32_t>(
            name, [&field](int32_t value) { field = value; }, help)
        ->check(CLI::Range(lo, hi));
}

void AddSwitch(CLI::App& command, const std::string& name, std::optional<int32_t>& field,
               const std::string& help) {
    command.add_flag_function(
        name, [&field](int64_t) { field = 1; }, help);
}

CLI::App* AddConvert(CLI::App& app, torvane::cli::ConvertOptions& o) {
    CLI::App* convert =
        app.add_subcommand("convert", "Convert drawings to an older format version");
    convert->add_option("sources", o.sources, "Drawings (.jww), figures (.jws) or folders of them")
        ->required()
        ->check(CLI::ExistingPath);
    convert->add_option("-o,--output", o.destination, "Destination folder")->required();
    convert->add_flag("-r,--recursive", o.recursive, "Also convert the drawings of sub-folders");
    convert->add_flag("--json", o.json, "One JSON object per line and file");
    convert->add_flag("--verify", o.verify, "Compare pictures of each source and written drawing");
    convert->add_option("--settings", o.settingsPath,
                        "Settings file (default: the user's torvane.ini)");
    AddChoice(*convert, "--target", o.targetVersionIndex,
              {{"6.00", 0}, {"4.20", 1}, {"3.51", 2}, {"3.00", 3}},
              "Format version to write (default: the settings file's)");
    AddSwitch(*convert, "--reencode-images", o.reencodeImages, "Re-encode extracted bitmaps");
    AddChoice(*convert, "--image-format", o.imageFormat,
              {{"same", 0}, {"bmp", 1}, {"gif", 2}, {"png", 3}, {"jpeg", 4}, {"tiff", 5}},
              "Format of re-encoded images");
    AddChoice(
        *convert, "--bmp-colors", o.bmpColorMode,
        {{"keep", 0}, {"mono", 1}, {"16", 2}, {"256", 3}, {"64k", 4}, {"24bit", 5}, {"32bit", 6}},
        "Colours of re-encoded BMP files");
    AddRange(*convert, "--jpeg-quality", o.jpegQuality, 0, 100, "JPEG quality");
    AddChoice(*convert, "--reduce-colors", o.colorDepthChange,
              {{"none", 0}, {"mono", 1}, {"16", 2}, {"256", 3}, {"64k", 4}, {"24bit", 5}},
              "Colour reduction before saving");
    AddSwitch(*convert, "--dither", o.dither, "Dither when reducing colours");
    AddRange(*convert, "--mono-threshold", o.monoThreshold, 0, 255, "Threshold for monochrome");
    AddSwitch(*convert, "--delete-extracted", o.deleteExtracted,
              "Delete extracted files after re-encoding");
    return convert;
}

} // namespace

int main(int argc, char** argv) {
    torvane::InstallInterruptCleanup(torvane::cli::kInterruptedText);
    CLI::App app{"Torvane: converts Jw_cad drawings to older format versions"};
    app.set_version_flag("-V,--version", "torvane-cli " + std::string(torvane::kProjectVersion),
                         "Print the version and exit");
    app.require_subcommand(1);

    torvane::cli::InfoOptions info;
    CLI::App* infoCommand =
        app.add_subcommand("info", "Show what drawings hold and whether they read completely");
    infoCommand->add_option("files", info.files, "Drawings (.jww) or figures (.jws)")
        ->required()
        ->check(CLI::ExistingFile);
    infoCommand->add_flag("--json", info.json, "One JSON object per line and file");

    torvane::cli::ConvertOptions convert;
    CLI::App* convertCommand = AddConvert(app, convert);

    torvane::cli::RenderCommandOptions render;
    CLI::App* renderCommand = torvane::cli::AddRenderCommand(app, render);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : kUsageError;
    }

    if (infoCommand->parsed())
        return torvane::cli::RunInfo(info, std::cout);
    if (convertCommand->parsed())
        return torvane::cli::RunConvert(convert, std::cout, std::cerr);
    if (renderCommand->parsed())
        return torvane::cli::RunRender(render, std::cout, std::cerr);
    return kUsageError;
}
