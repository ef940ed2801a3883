// torvane-cli: converts and inspects Jw_cad drawings from the shell.
#include "cli/InfoCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

constexpr int kUsageError = 2;

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Torvane: converts Jw_cad drawings to older format versions"};
    app.require_subcommand(1);

    torvane::cli::InfoOptions info;
    CLI::App* infoCommand =
        app.add_subcommand("info", "Show what drawings hold and whether they read completely");
    infoCommand->add_option("files", info.files, "Drawings (.jww)")
        ->required()
        ->check(CLI::ExistingFile);
    infoCommand->add_flag("--json", info.json, "One JSON object per line and file");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : kUsageError;
    }

    if (infoCommand->parsed())
        return torvane::cli::RunInfo(info, std::cout);
    return kUsageError;
}
