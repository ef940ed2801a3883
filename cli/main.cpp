// SPDX-License-Identifier: MIT
// torvane-cli: converts and inspects Jw_cad drawings from the shell.
#include "ProjectVersion.h"
#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"
#include "cli/Messages.h"
#include "cli/OptionChecks.h"
#include "cli/RenderCommand.h"
#include "cli/TerminalText.h"
#include "conversion/FileOrder.h"
#include "files/InterruptCleanup.h"
#include "files/LargeAllocation.h"
#include "report/TargetWords.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <malloc.h>
#include <map>
#include <vector>

namespace {

// Exit status for wrong options or a missing or unknown command; every parse failure that CLI11
// reports with a nonzero status is folded into it.
constexpr int kUsageError = 2;

using Choices = std::map<std::string, int32_t>;

using torvane::messages::Language;

// Joins the words with ", " in the map's key order, which std::map sorts as strings:
// {{"real",0},{"paper",1}} gives "paper, real". It is used only for help text.
std::string Words(const Choices& choices) {
    std::string words;
    for (const auto& [word, value] : choices)
        words += (words.empty() ? "" : ", ") + word;
    return words;
}

// The same words in the same sorted order, as the list that ChoiceCheck accepts.
std::vector<std::string> WordsOf(const Choices& choices) {
    std::vector<std::string> words;
    for (const auto& [word, value] : choices)
        words.push_back(word);
    return words;
}

// An option whose word selects a settings value; unset leaves the settings file's.
void AddChoice(CLI::App& command, Language language, const std::string& name,
               std::optional<int32_t>& field, const Choices& choices, const std::string& help) {
    // The callback runs only when the option is given, so an unset field stays empty. `choices` is
    // captured by copy because the caller passes a temporary map that is gone once parsing runs,
    // while `field` is captured by reference and must outlive app.parse. CLI11 runs the
    // ChoiceCheck validator before the callback, so choices.at only ever sees listed words.
    command
        .add_option_function<std::string>(
            name, [&field, choices](const std::string& word) { field = choices.at(word); },
            help + " (one of: " + Words(choices) + ")")
        ->check(torvane::cli::ChoiceCheck(language, WordsOf(choices)))
        ->option_text("WORD");
}

void AddRange(CLI::App& command, Language language, const std::string& name,
              std::optional<int32_t>& field, int lo, int hi, const std::string& help) {
    // The same shape as AddChoice, for a number; the limits appear in the help, for example "(0 to
    // 100)".
    command
        .add_option_function<int32_t>(
            name, [&field](int32_t value) { field = value; },
            help + " (" + std::to_string(lo) + " to " + std::to_string(hi) + ")")
        ->check(torvane::cli::RangeCheck(language, lo, hi))
        ->option_text("NUMBER");
}

// Shown only under `convert --help`; nothing in this file enforces what it states.
constexpr const char* kConvertFooter =
    R"(Settings come from the file named by --settings, else by the environment
variable TORVANE_SETTINGS, else from $XDG_CONFIG_HOME/torvane/torvane.ini
(~/.config/torvane/torvane.ini); the options above override its values.
Without a settings file the target is 6.00 and images are kept as they are.
A file of the same name in the destination folder is kept as NAME.BAK.
Files are converted on as many threads as --jobs, else the environment
variable TORVANE_JOBS, else the processor count says; the outputs and the
lines, in the order of the files, are those of one file after another.
With --target dxf each file is written as NAME.dxf (AutoCAD R2000, code page
932): entities at their real size, paper millimetres times the scale of their
layer group, unless --dxf-units paper; images extracted beside it.
Figures (.jws) have no 3.00 format: asked for 3.00 they are written as 3.51.

Results go to standard output, failures, refusals and skipped files to
standard error. Messages are in English, or in Japanese when LC_ALL,
LC_MESSAGES or LANG starts with "ja".

Exit status: 0 every file converted; 1 a file was converted with omissions,
failed, was refused or skipped, or nothing was found to convert; 2 wrong
options, an unusable settings file, or a destination folder that cannot be
made or written into (checked once, before the first file).)";

void AddSwitch(CLI::App& command, const std::string& name, std::optional<int32_t>& field,
               const std::string& help) {
    // Present once or several times, the flag sets field to 1, because the count argument is
    // ignored; an absent flag leaves field empty.
    command.add_flag_function(
        name, [&field](int64_t) { field = 1; }, help);
}

// Every option writes into `o` by reference or through callbacks, so `o` must outlive app.parse.
// The subcommand is returned so that main can ask whether it was parsed.
CLI::App* AddConvert(CLI::App& app, torvane::cli::ConvertOptions& o) {
    using torvane::cli::PathKind;
    CLI::App* convert =
        app.add_subcommand("convert", "Convert drawings to an older format version");
    convert->footer(kConvertFooter);
    // A path that does not exist is refused during parsing, which gives exit status 2 before any
    // file is touched.
    convert->add_option("sources", o.sources, "Drawings (.jww), figures (.jws) or folders of them")
        ->required()
        ->check(torvane::cli::ExistingPathCheck(o.language, PathKind::FileOrFolder))
        ->option_text("PATH...");
    convert->add_option("-o,--output", o.destination, "Destination folder (created when missing)")
        ->required()
        ->option_text("FOLDER");
    convert->add_flag("-r,--recursive", o.recursive, "Also convert the drawings of sub-folders");
    convert->add_flag("--json", o.json, "One JSON object per line and file");
    convert->add_flag("--verify", o.verify, "Compare pictures of each source and written drawing");
    convert->add_option("--settings", o.settingsPath, "Settings file (default: see below)")
        ->option_text("FILE");
    // RangeCheck rejects values outside 1 to kMaxWorkers before the callback runs, so the cast to
    // unsigned never sees a negative number.
    convert
        ->add_option_function<int32_t>(
            "-j,--jobs", [&o](int32_t value) { o.jobs = static_cast<unsigned>(value); },
            "Files converted at once (1 to " + std::to_string(torvane::kMaxWorkers) +
                "; default: see below)")
        ->check(torvane::cli::RangeCheck(o.language, 1, static_cast<int>(torvane::kMaxWorkers)))
        ->option_text("N");
    // "dxf" writes a DXF file in place of a version.
    const std::vector<std::string> targetWords = torvane::report::TargetWords();
    // Joined in the same way as Words, but in the order that TargetWords returns.
    std::string targetList;
    for (const std::string& word : targetWords)
        targetList += (targetList.empty() ? "" : ", ") + word;
    // writeDxf is always copied. The version index is copied only for a non-DXF word, so `--target
    // dxf` leaves any version from the settings file in place.
    convert
        ->add_option_function<std::string>(
            "--target",
            [&o](const std::string& word) {
                // A fresh default Settings, so only the fields that ChooseTarget sets for this
                // word carry meaning.
                torvane::Settings chosen;
                torvane::report::ChooseTarget(word, chosen);
                o.writeDxf = chosen.writeDxf;
                if (chosen.writeDxf == 0)
                    o.targetVersionIndex = chosen.targetVersionIndex;
            },
            "Format version to write, or dxf for a DXF file (default: the settings file's, "
            "else 6.00) (one of: " +
                targetList + ")")
        ->check(torvane::cli::ChoiceCheck(o.language, targetWords))
        ->option_text("WORD");
    // "real" is stored as 0 and "paper" as 1; left unset, the settings file decides.
    AddChoice(*convert, o.language, "--dxf-units", o.dxfPaperUnits, {{"real", 0}, {"paper", 1}},
              "Units of a DXF file: real-world or paper millimetres (default: real)");
    AddSwitch(*convert, "--reencode-images", o.reencodeImages, "Re-encode extracted bitmaps");
    // Nothing here ties this option to --reencode-images; that need is stated only in the help.
    AddChoice(*convert, o.language, "--image-format", o.imageFormat,
              {{"same", 0}, {"bmp", 1}, {"jpeg", 4}},
              "Format of re-encoded images; needs --reencode-images");
    // The help lists these words in string order: "16, 24bit, 256, 32bit, 64k, keep, mono".
    AddChoice(
        *convert, o.language, "--bmp-colors", o.bmpColorMode,
        {{"keep", 0}, {"mono", 1}, {"16", 2}, {"256", 3}, {"64k", 4}, {"24bit", 5}, {"32bit", 6}},
        "Colours of re-encoded BMP files; needs --reencode-images");
    AddRange(*convert, o.language, "--jpeg-quality", o.jpegQuality, 0, 100,
             "JPEG quality; needs --reencode-images");
    AddChoice(*convert, o.language, "--reduce-colors", o.colorDepthChange,
              {{"none", 0}, {"mono", 1}, {"16", 2}, {"256", 3}, {"64k", 4}, {"24bit", 5}},
              "Colour reduction before saving; needs --reencode-images");
    AddSwitch(*convert, "--dither", o.dither,
              "Dither when reducing colours; needs --reencode-images");
    AddRange(*convert, o.language, "--mono-threshold", o.monoThreshold, 0, 255,
             "Threshold for monochrome; needs --reencode-images");
    AddSwitch(*convert, "--delete-extracted", o.deleteExtracted,
              "Delete extracted files after re-encoding; needs --reencode-images");
    return convert;
}

// Prints the list of commands, for `help` and for a missing or unknown one.
int ListCommands(CLI::App& app, std::ostream& stream, int status) {
    // Normal mode prints the top-level help, which holds the command list and the app footer.
    // `status` is passed through so that callers can return the result directly.
    stream << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A drawing's buffers and records (all but the huge-page chunks of
    // files/LargeAllocation.h) come from the heap, and what one drawing freed
    // serves the next: mapping and unmapping them costs a page fault per page
    // each time.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(torvane::kHugePageSize));
    // Up to 16 << 20 bytes (16 MiB) of free memory at the top of the heap is kept rather than
    // handed back to the system after each drawing.
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    // Read once; every message, validator and command below uses this language.
    const Language language = torvane::messages::LanguageFromEnvironment();
    // The interrupt handler writes this text; it lives for the whole process.
    static const std::string interrupted =
        torvane::cli::Say(language, torvane::messages::MessageId::Interrupted) + "\n";
    torvane::InstallInterruptCleanup(interrupted.c_str());
    CLI::App app{"Torvane: converts Jw_cad drawings to older format versions", "torvane-cli"};
    // CLI11's own error text is replaced by the localised message for each parse failure.
    app.failure_message([language](const CLI::App* failed, const CLI::Error& error) {
        return torvane::cli::FailureMessage(language, failed, error);
    });
    // CLI11 signals the version flag by throwing a parse error whose exit status is 0; the catch
    // below turns that into status 0.
    app.set_version_flag("-V,--version", "torvane-cli " + std::string(torvane::kProjectVersion),
                         "Print the version and exit");
    // Zero subcommands are allowed so that a missing command gets its own message further down,
    // instead of CLI11's; more than one is refused.
    app.require_subcommand(0, 1);
    app.footer("Run 'torvane-cli COMMAND --help' for a command's options.\n"
               "Exit status: 0 success, 1 some files not converted completely, 2 usage error.");
    // Has no options; it is tested after parsing, before the check for a missing command.
    CLI::App* helpCommand = app.add_subcommand("help", "Show this list of commands");

    torvane::cli::InfoOptions info;
    info.language = language;
    CLI::App* infoCommand =
        app.add_subcommand("info", "Show what drawings hold and whether they read completely");
    infoCommand->add_option("files", info.files, "Drawings (.jww) or figures (.jws)")
        ->required()
        ->check(torvane::cli::ExistingPathCheck(language, torvane::cli::PathKind::File))
        ->option_text("FILE...");
    infoCommand->footer("Exit status: 0 every file read completely; 1 a file could not be read\n"
                        "completely or is no drawing; 2 wrong options.");
    infoCommand->add_flag("--json", info.json, "One JSON object per line and file");

    torvane::cli::ConvertOptions convert;
    convert.language = language;
    CLI::App* convertCommand = AddConvert(app, convert);

    torvane::cli::RenderCommandOptions render;
    CLI::App* renderCommand = torvane::cli::AddRenderCommand(app, render, language);

    // ExtrasError derives from ParseError in CLI11, so it has to be caught first.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ExtrasError& e) {
        // A word that names no command.
        if (app.get_subcommands().empty()) {
            // Left-over words with no subcommand parsed mean that the first word names no command:
            // `torvane-cli conv x` reports "conv".
            const std::vector<std::string> words = app.remaining();
            std::cerr << torvane::cli::Printable(torvane::cli::Say(
                             language, torvane::messages::MessageId::UnknownCommand,
                             {words.empty() ? "" : words.front()}))
                      << "\n";
            return ListCommands(app, std::cerr, kUsageError);
        }
        // Extra words after a known command are reported by app.exit through the failure message
        // above; any nonzero status becomes 2.
        return app.exit(e) == 0 ? 0 : kUsageError;
    } catch (const CLI::ParseError& e) {
        // Covers --help and --version too. CLI11 prints those and returns 0, which stays 0.
        int status = app.exit(e);
        return status == 0 ? 0 : kUsageError;
    }
    if (helpCommand->parsed())
        return ListCommands(app, std::cout, 0);
    // No command and no parse error, as with a bare `torvane-cli`: the message and the list go to
    // standard error with status 2.
    if (app.get_subcommands().empty()) {
        std::cerr << torvane::cli::Say(language, torvane::messages::MessageId::CommandRequired)
                  << "\n";
        return ListCommands(app, std::cerr, kUsageError);
    }

    // At most one subcommand can be parsed, so the first match decides the run and its exit
    // status.
    if (infoCommand->parsed())
        return torvane::cli::RunInfo(info, std::cout);
    if (convertCommand->parsed())
        return torvane::cli::RunConvert(convert, std::cout, std::cerr);
    if (renderCommand->parsed())
        return torvane::cli::RunRender(render, std::cout, std::cerr);
    // Reached only when the parsed subcommand is none of the three tested above.
    return kUsageError;
}
