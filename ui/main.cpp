// SPDX-License-Identifier: MIT
// torvane: the window for converting Jw_cad drawings to older format versions.
#include "ProjectVersion.h"
#include "files/InterruptCleanup.h"
#include "settings/SettingsFile.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"
#include "ui/ProjectIcon.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <filesystem>

namespace {

// The settings file: --settings FILE, else $TORVANE_SETTINGS, else the user's
// configuration folder.
std::filesystem::path SettingsPath(const QCommandLineParser& parser,
                                   const QCommandLineOption& option) {
    if (parser.isSet(option))
        return parser.value(option).toStdString();
    const QByteArray fromEnvironment = qgetenv("TORVANE_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.toStdString();
    return torvane::DefaultSettingsPath();
}

} // namespace

int main(int argc, char* argv[]) {
    torvane::InstallInterruptCleanup("torvane: interrupted; the unfinished files were removed\n");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Torvane");
    QApplication::setApplicationVersion(QString::fromUtf8(torvane::kProjectVersion));
    // The icon of every window and dialog, and the desktop entry that names it.
    QApplication::setWindowIcon(torvane::ui::ProjectIcon());
    QGuiApplication::setDesktopFileName("torvane");
    // Every text of the window is Japanese, the standard dialogs' buttons too.
    QTranslator qtTexts;
    if (qtTexts.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QCommandLineParser parser;
    parser.setApplicationDescription("Converts Jw_cad drawings to older format versions.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption("settings", "Read and write the settings in <file>.",
                                            "file");
    parser.addOption(settingsOption);
    parser.addPositionalArgument(
        "path", "A drawing to select in its folder, or a folder to search.", "[path]");
    parser.process(app);
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1) {
        std::fputs("torvane: give at most one drawing or folder\n", stderr);
        return 1; // as for any other wrong argument
    }

    torvane::ui::QtDialogs dialogs;
    torvane::ui::MainWindow window(dialogs, SettingsPath(parser, settingsOption));
    dialogs.setParentWidget(&window);
    window.show();
    if (!paths.isEmpty()) {
        // Once the window is on the screen, so that the folder search shows its progress.
        const std::string path = torvane::ui::ToBytes(paths.first());
        QTimer::singleShot(0, &window, [&window, path] { window.openAtPath(path); });
    }
    return QApplication::exec();
}
