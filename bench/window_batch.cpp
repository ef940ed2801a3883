// SPDX-License-Identifier: MIT
// Window batch benchmark: the window's "変換" of 1,000 real drawings, from the
// answered question to the completion text, beside torvane-cli convert of the
// same folder (a whole process, its start included).
//
//   window_batch [--files N] [--runs N]
#include "common/SampleDrawings.h"
#include "common/WholeProcess.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Answers every question with Yes, each folder dialog with the next folder,
// and shows no dialog.
class AnsweringDialogs : public ui::Dialogs {
public:
    void beep() override {}
    ui::MessageAnswer showMessage(ui::MessageKind, ui::MessageButtons buttons,
                                  const QString& text) override {
        // Only a message with just an Ok button is reported on stderr, so an error the window
        // shows still appears in the benchmark output; any question is answered Yes.
        if (buttons == ui::MessageButtons::Ok)
            std::fprintf(stderr, "window_batch: the window said: %s\n", text.toUtf8().constData());
        return buttons == ui::MessageButtons::Ok ? ui::MessageAnswer::Ok : ui::MessageAnswer::Yes;
    }
    std::optional<QString> chooseFolder(const ui::FolderDialogRequest&) override {
        // Once the queued folders are used up, the chooser answers as if cancelled.
        if (folders.empty())
            return std::nullopt;
        const QString folder = folders.front();
        folders.pop_front();
        return folder;
    }
    // Every modal dialog is rejected without being shown, so no batch waits for a user.
    int runModal(QDialog&) override { return QDialog::Rejected; }
    void openWithDefaultProgram(const QString&) override {}

    std::deque<QString> folders;
};

QString FolderArgument(const fs::path& folder) {
    return QString::fromStdString(folder.string());
}

// The window with `drawings` listed and every row selected, writing into `destination`.
void PrepareWindow(ui::MainWindow& window, AnsweringDialogs& dialogs, const fs::path& drawings,
                   const fs::path& destination) {
    // The deque is consumed front first, so the order matters: chooseSearchFolder takes the parent
    // of the drawings folder, and chooseDestinationFolder later takes the destination.
    dialogs.folders = {FolderArgument(drawings.parent_path()), FolderArgument(destination)};
    window.chooseSearchFolder();
    ui::FolderTree& tree = window.folderTree();
    for (int i = 0; i < tree.NodeCount(); ++i) {
        // Tree node paths end in a slash, so the drawings folder is matched as its path plus "/".
        // If no node matches, no item becomes current.
        if (tree.NodePath(i) == drawings.string() + "/")
            tree.view().setCurrentItem(tree.NodeAt(i));
    }
    window.listClickedFolder();
    window.selectAllRows();
    window.chooseDestinationFolder();
}

// Milliseconds from the click on "変換" to the completion text.
double TimeWindowBatch(ui::MainWindow& window, const fs::path& destination) {
    // The destination is emptied and made again before each run, so every run writes all its
    // outputs afresh instead of meeting the last run's files.
    fs::remove_all(destination);
    fs::create_directories(destination);
    const auto start = std::chrono::steady_clock::now();
    window.convertSelectedFiles();
    // Events are pumped while the batch runs; waiting at most 50 ms per call lets batchRunning be
    // checked again even when no event arrives.
    while (window.batchRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A batch that ends without the completion text is reported, but its time is still returned
    // and counted.
    if (!window.statusText().startsWith("変換作業を完了しました。"))
        std::fprintf(stderr, "window_batch: the batch ended with: %s\n",
                     window.statusText().toUtf8().constData());
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // With an even count the upper middle value is taken: for 4 values, index 2. The vector must
    // not be empty.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    bench::StartLauncher();
    int runs = 5;
    size_t files = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::stoi(argv[++i]));
        else if (arg == "--files" && i + 1 < argc)
            files = static_cast<size_t>(std::max(1, std::stoi(argv[++i])));
        else {
            std::fprintf(stderr, "usage: window_batch [--files N] [--runs N]\n");
            return 2;
        }
    }
    // The offscreen platform lets the window run without a display, unless the caller already
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    testing::TempDir work;
    const fs::path drawings = work.path() / "search" / "drawings";
    // Without sample drawings, the program measures nothing and still exits with 0.
    if (!bench::WriteSampleFolder(TORVANE_SAMPLES_DIR, drawings, files)) {
        std::printf("window_batch: no sample drawings in %s; nothing measured\n",
                    TORVANE_SAMPLES_DIR);
        return 0;
    }
    // An empty settings file: the defaults (6.00) for both, without the notice
    // that a missing one gives.
    const fs::path settings = work.path() / "torvane.ini";
    if (std::FILE* file = std::fopen(settings.c_str(), "w"))
        std::fclose(file);
    const fs::path windowOut = work.path() / "window-out";
    const fs::path cliOut = work.path() / "cli-out";
    // The window's destination must exist before the first timed run, because PrepareWindow
    // chooses it then.
    fs::create_directories(windowOut);

    AnsweringDialogs dialogs;
    ui::MainWindow window(dialogs, settings);
    window.show();
    PrepareWindow(window, dialogs, drawings, windowOut);

    // The CLI gets the same drawings, the same settings file and the same target as the window, so
    // both do the same work.
    const std::vector<std::string> cli = {
        TORVANE_CLI_PATH, "convert",    drawings.string(), "-o", cliOut.string(), "--target",
        "6.00",           "--settings", settings.string()};
    std::vector<double> windowMs, cliMs, ratios;
    // Window and CLI take turns within each run, so a change in machine load falls on both.
    for (int run = 0; run < runs; ++run) {
        windowMs.push_back(TimeWindowBatch(window, windowOut));
        // The CLI output folder is removed so that each CLI run writes into a fresh folder.
        fs::remove_all(cliOut);
        const bench::ProcessFigures figures = bench::RunWholeProcess(cli);
        if (!figures.succeeded)
            std::fprintf(stderr, "window_batch: torvane-cli convert failed\n");
        cliMs.push_back(figures.wallMs);
        // A ratio is taken per run; the median of these ratios can differ from the ratio of the
        // two medians.
        ratios.push_back(windowMs.back() / figures.wallMs);
    }
    std::printf("%zu drawings, medians of %d runs taken in turn (%d processors):\n", files, runs,
                QThread::idealThreadCount());
    std::printf("%-32s %8.1f ms\n", "window batch (click to the end)", Median(windowMs));
    std::printf("%-32s %8.1f ms\n", "torvane-cli convert", Median(cliMs));
    std::printf("ratio window/cli %.2f (goal: at most 1.2)\n", Median(ratios));
    return 0;
}
