/*
 * A main window that pairs a folder tree (tree_) with a file grid (list_), both bound to widgets
 * that BuildMainWindowWidgets creates in w_. Menu items, buttons and event filters all route into
 * handler methods named after form controls. FormShow runs on the first showing: it loads
 * settings_ and geometry_ from settingsFile_ and applies them. FormClose runs at most once: it
 * saves the live geometry and settings, and the settings dialog edits the same settings_ record in
 * between. A close requested while building_ is set is deferred through closeAfterBuild_ instead
 * of running FormClose.
 */
#include "ui/Unit1.h"

#include "settings/SettingsFile.h"
#include "ui/Fonts.h"
#include "ui/PathText.h"
#include "ui/Unit3.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QShowEvent>

#include <algorithm>

namespace torvane::ui {
namespace {

// FormShow selects this filter first, then applyGeometry replaces it with the saved FTYP.
constexpr int kStartFilterIndex = 1; // "*.JW?"

bool IsFilterIndex(int index) {
    // The bound is the size of fileTypeItems in a default-built MainWindowWidgets.
    return index >= 0 && index < static_cast<int>(MainWindowWidgets{}.fileTypeItems.size());
}

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, std::filesystem::path settingsFile, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), settingsFile_(std::move(settingsFile)),
      w_(BuildMainWindowWidgets(*this)), tree_(*w_.tree), list_(*w_.grid) {
    setWindowTitle(kMainWindowCaption);
    setFont(PGothicFont(12));
    // At this point geometry_ still holds its default values; the saved geometry is applied later,
    // in FormShow.
    move(geometry_.F1_X, geometry_.F1_Y);
    resize(geometry_.F1_W, geometry_.F1_H);
    // The settings dialog is created second, once, and reused for every showing.
    settingsDialog_ = std::make_unique<SettingsDialog>(settings_, this);
    wireControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::wireControls() {
    connect(w_.searchFolderItem, &QAction::triggered, this, [this] { MnuFileSFolderClick(); });
    // Each file-type menu entry passes its own index i to MnuFileTypeClick.
    for (int i = 0; i < static_cast<int>(w_.fileTypeItems.size()); ++i)
        connect(w_.fileTypeItems[static_cast<size_t>(i)], &QAction::triggered, this,
                [this, i] { MnuFileTypeClick(i); });
    connect(w_.destinationItem, &QAction::triggered, this, [this] { Button3Click(); });
    connect(w_.exitItem, &QAction::triggered, this, [this] { MnuExitClick(); });
    connect(w_.settingsItem, &QAction::triggered, this, [this] { Button1Click(); });
    connect(w_.settingsButton, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(w_.browseButton, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(w_.selectAllButton, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(w_.convertButton, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(w_.fileTypeList, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(w_.grid, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    // Only a resize of the size column triggers a redraw, which calls StringGrid1DrawCell for that
    // column at row 0.
    connect(w_.grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kSizeColumn)
            StringGrid1DrawCell(kSizeColumn, 0);
    });
    // These filters send the listed widgets' events into eventFilter below.
    w_.leftPane->installEventFilter(this);
    w_.searchFolderBox->installEventFilter(this);
    w_.tree->viewport()->installEventFilter(this);
    w_.grid->horizontalHeader()->viewport()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.leftPane && event->type() == QEvent::Resize) {
        Panel1Resize();
    } else if (watched == w_.searchFolderBox && event->type() == QEvent::MouseButtonPress) {
        MnuFileSFolderClick();
        return true;
    } else if (watched == w_.tree->viewport() && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        TreeView1Click();
    } else if (watched == w_.grid->horizontalHeader()->viewport() &&
               event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        StringGrid1MouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y());
    }
    // Every other event, and every handled one except the search-box press, still goes on to the
    // default handling.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // formShown_ makes FormShow run only on the first showing, not on later ones.
    if (!formShown_) {
        formShown_ = true;
        FormShow();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (building_) {
        // The build is still on the call stack: stop it and close when it returns.
        tree_.requestCancel();
        closeAfterBuild_ = true;
        // Ignoring the event keeps the window open for now.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void MainWindow::FormShow() {
    // Without the image library extracted images are kept as they were embedded.
    LoadImageLibrary(currentImage_);
    tree_.resetFlags();
    list_.resetFlags();
    w_.fileTypeList->setCurrentIndex(kStartFilterIndex);
    // geometry_ is reset first, so LoadSettings starts from default values.
    geometry_ = WindowGeometry{};
    LoadSettings(settingsFile_, settings_, geometry_);
    applyGeometry();
    resetDocuments();
    w_.selectAllButton->setEnabled(true);
    w_.selectAllButton->setVisible(true);
    list_.WriteHeaders();
    w_.destinationBox->setText(FromBytes(settings_.FLD2));
    showStatus("検索フォルダを指定して下さい。");
}

void MainWindow::FormClose() {
    // The guard makes FormClose run at most once, and only after FormShow has loaded the settings
    // it is about to save.
    if (!formShown_ || formClosed_)
        return;
    formClosed_ = true;
    resetDocuments();
    UnloadImageLibrary(currentImage_);
    // The geometry saved here is read from the live widgets, not the geometry_ that was loaded.
    SaveSettings(settingsFile_, settings_, currentGeometry());
}

void MainWindow::resetDocuments() {
    jwcMemo_ = LegacyMemo{};
    jwkMemo_ = LegacyMemo{};
    ClearDocument(jww_);
    ClearDocument(jws_);
}

void MainWindow::applyGeometry() {
    const WindowGeometry& g = geometry_;
    move(g.F1_X, g.F1_Y);
    resize(g.F1_W, g.F1_H);
    settingsDialog_->move(g.F3_X, g.F3_Y);
    // The right pane gets the rest of the window width, at least 1 pixel. For example, F1_W 800
    // with F1P1 250 gives 550.
    w_.splitter->setSizes({g.F1P1, std::max(1, g.F1_W - g.F1P1)});
    for (int c = 0; c < kFileListColumns; ++c)
        w_.grid->setColumnWidth(c, g.F1S[static_cast<size_t>(c)]);
    searchFolder_ = g.FLD1;
    // An out-of-range FTYP leaves the file-type list with no selection.
    w_.fileTypeList->setCurrentIndex(IsFilterIndex(g.FTYP) ? g.FTYP : -1);
}

WindowGeometry MainWindow::currentGeometry() const {
    WindowGeometry g = geometry_;
    g.F1_X = pos().x();
    g.F1_Y = pos().y();
    g.F1_W = width();
    g.F1_H = height();
    g.F3_X = settingsDialog_->pos().x();
    g.F3_Y = settingsDialog_->pos().y();
    g.F1P1 = w_.leftPane->width();
    for (int c = 0; c < kFileListColumns; ++c)
        g.F1S[static_cast<size_t>(c)] = w_.grid->columnWidth(c);
    g.FLD1 = searchFolder_;
    g.FTYP = w_.fileTypeList->currentIndex();
    return g;
}

void MainWindow::Panel1Resize() {
    const int width = w_.leftPane->width();
    // The left pane is laid out by hand: the search box across the top and the tree below it,
    // whose height never goes below 0.
    w_.searchFolderBox->setGeometry(0, 0, width, kSearchFolderBoxHeight);
    w_.tree->setGeometry(0, kSearchFolderBoxHeight, width,
                         std::max(0, w_.leftPane->height() - kSearchFolderBoxHeight));
}

void MainWindow::Button1Click() {
    // The result of runModal is not used, since the dialog itself stores the settings on OK.
    dialogs_.runModal(*settingsDialog_);
}

void MainWindow::Button3Click() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = "保存先フォルダの指定";
    request.folder = w_.destinationBox->text();
    request.fileName = "　"; // lets the user confirm a folder without naming a file
    const std::optional<QString> chosen = dialogs_.chooseFile(request);
    if (!chosen)
        return;
    // Only the folder part of the chosen path is kept, as bytes in FLD2, and then shown decoded.
    settings_.FLD2 = FolderPart(ToBytes(*chosen));
    w_.destinationBox->setText(FromBytes(settings_.FLD2));
}

void MainWindow::MnuExitClick() {
    // Only an explicit Yes closes. close() goes through closeEvent, so a running build is handled
    // there as well.
    if (dialogs_.showMessage(MessageKind::Confirmation, MessageButtons::YesNo,
                             "終了します。よろしいですか？") == MessageAnswer::Yes)
        close();
}

QString MainWindow::statusText() const {
    return w_.status->text();
}

void MainWindow::showStatus(const QString& text) {
    w_.status->setText(text);
    // repaint, unlike update, paints at once, so the status shows even while the event loop is
    // busy.
    w_.status->repaint();
}

// Beeps, shows a modal OK box of that kind, and copies the text to the status line only when
// alsoStatus is set.
void MainWindow::refuse(MessageKind kind, const QString& text, bool alsoStatus) {
    dialogs_.beep();
    dialogs_.showMessage(kind, MessageButtons::Ok, text);
    if (alsoStatus)
        showStatus(text);
}

std::optional<std::string> MainWindow::selectedFolder() const {
    // Gives nullopt when nothing in the tree is selected; otherwise the path that tree_ gives for
    // that node.
    const QTreeWidgetItem* node = tree_.SelectedNode();
    if (!node)
        return std::nullopt;
    return tree_.NodePath(*node);
}

} // namespace torvane::ui
