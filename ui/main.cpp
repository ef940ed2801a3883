// torvane: the window for converting Jw_cad drawings to older format versions.
#include "files/HugePageHeap.h"
#include "files/InterruptCleanup.h"
#include "settings/SettingsFile.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>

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
    torvane::RestartWithHugePageHeap(argv); // large drawings read much faster
    torvane::InstallInterruptCleanup("torvane: interrupted; the unfinished files were removed\n");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Torvane");
    QApplication::setApplicationVersion("1.06");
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
    parser.process(app);

    torvane::ui::QtDialogs dialogs;
    torvane::ui::MainWindow window(dialogs, SettingsPath(parser, settingsOption));
    dialogs.setParentWidget(&window);
    window.show();
    return QApplication::exec();
}
