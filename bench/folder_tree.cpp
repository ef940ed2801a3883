// SPDX-License-Identifier: MIT
// Folder-tree benchmark: the window's tree built for a folder with many
// sub-folders, compared with `find DIR -type d` walking the same folders.
//
//   folder_tree [--folders N] [--runs N]
#include "common/Measure.h"
#include "ui/EscapeWatch.h"
#include "ui/FolderTree.h"

#include <QApplication>
#include <QTreeWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Creates `count` folders below `root`, each folder holding up to 20 others,
// filled breadth first: 20 at the top, 400 below them, the rest one level deeper.
void MakeFolders(const fs::path& root, int count) {
    fs::create_directories(root);
    std::deque<fs::path> parents{root};
    int made = 0;
    while (made < count) {
        const fs::path parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < 20 && made < count; ++i, ++made) {
            const fs::path folder = parent / ("Folder " + std::to_string(made));
            fs::create_directory(folder);
            parents.push_back(folder);
        }
    }
}

double CpuMilliseconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Timing {
    double wallMs;
    double cpuMs; // per run
};

// Median wall time and mean processor time of `runs` calls of `work`;
// `who` says whose processor time counts (this process or its children).
Timing Measure(int runs, int who, const std::function<void()>& work) {
    const double cpuBefore = CpuMilliseconds(who);
    const double wall = bench::MedianMilliseconds(runs, work);
    return {wall, (CpuMilliseconds(who) - cpuBefore) / runs};
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    int folders = 6000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::stoi(argv[++i]);
        else if (arg == "--folders" && i + 1 < argc)
            folders = std::stoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: folder_tree [--folders N] [--runs N]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const fs::path work =
        fs::temp_directory_path() / ("torvane-bench-tree-" + std::to_string(::getpid()));
    MakeFolders(work, folders);
    const std::string root = work.string() + "/";

    const Timing find = Measure(runs, RUSAGE_CHILDREN, [&] {
        bench::RunProgram({"sh", "-c", "find \"$0\" -type d > /dev/null", root});
    });

    // The tree as the window shows it: visible, at the left pane's size.
    QTreeWidget view;
    view.setHeaderHidden(true);
    view.resize(160, 400);
    view.show();
    QApplication::processEvents();
    ui::FolderTree tree(view);
    int nodes = 0;
    const Timing build = Measure(runs, RUSAGE_SELF, [&] {
        ui::EscapeWatch esc(ui::EscapeWatch::OtherInput::Pass);
        tree.Build(root, esc);
        QApplication::processEvents(); // the view lays the tree out once
        nodes = tree.NodeCount();
    });

    std::printf("folders:     %d (tree nodes %d)\n", folders, nodes);
    std::printf("find -type d: %8.1f ms wall %8.1f ms cpu\n", find.wallMs, find.cpuMs);
    std::printf("tree build:   %8.1f ms wall %8.1f ms cpu (%.1f x find wall)\n", build.wallMs,
                build.cpuMs, build.wallMs / find.wallMs);
    std::error_code ec;
    fs::remove_all(work, ec);
    return nodes == folders + 1 ? 0 : 1;
}
