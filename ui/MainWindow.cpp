// SPDX-License-Identifier: MIT
#include "ui/MainWindow.h"

#include "settings/SettingsFile.h"
#include "ui/BatchRun.h"
#include "ui/Fonts.h"
#include "ui/PathText.h"
#include "ui/ProjectIcon.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowTexts.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace torvane::ui {
namespace {

constexpr int kStartFilterIndex = 1; // "*.JW?"

bool IsFilterIndex(int index) {
    return index >= 0 && index < static_cast<int>(MainWindowWidgets{}.fileTypeItems.size());
}

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, std::filesystem::path settingsFile, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), settingsFile_(std::move(settingsFile)),
      w_(BuildMainWindowWidgets(*this)), tree_(*w_.tree), list_(*w_.grid) {
    setWindowTitle(texts::kCaption);
    setWindowIcon(ProjectIcon());
    setFont(PGothicFont(12));
    move(geometry_.mainLeft, geometry_.mainTop);
    resize(geometry_.mainWidth, geometry_.mainHeight);
    // The settings dialog is created second, once, and reused for every showing.
    settingsDialog_ = std::make_unique<SettingsDialog>(settings_, this);
    wireControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::wireControls() {
    connect(w_.searchFolderItem, &QAction::triggered, this, [this] { chooseSearchFolder(); });
    for (int i = 0; i < static_cast<int>(w_.fileTypeItems.size()); ++i)
        connect(w_.fileTypeItems[static_cast<size_t>(i)], &QAction::triggered, this,
                [this, i] { chooseFileType(i); });
    connect(w_.destinationItem, &QAction::triggered, this, [this] { chooseDestinationFolder(); });
    connect(w_.exitItem, &QAction::triggered, this, [this] { exitProgram(); });
    connect(w_.settingsItem, &QAction::triggered, this, [this] { openSettingsDialog(); });
    connect(w_.settingsButton, &QPushButton::clicked, this, [this] { openSettingsDialog(); });
    connect(w_.browseButton, &QPushButton::clicked, this, [this] { chooseDestinationFolder(); });
    connect(w_.selectAllButton, &QPushButton::clicked, this, [this] { selectAllRows(); });
    connect(w_.convertButton, &QPushButton::clicked, this, [this] { convertSelectedFiles(); });
    connect(w_.stopButton, &QPushButton::clicked, this, [this] { stopBatch(); });
    wirePreview();
    connect(w_.fileTypeList, &QComboBox::activated, this, [this] { applyFileTypeFilter(); });
    connect(w_.grid, &QTableWidget::cellDoubleClicked, this, [this] { openClickedFile(); });
    QHeaderView* header = w_.grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kSizeColumn)
            repadSizesOnRepaint(kSizeColumn, 0);
    });
    connect(header, &QHeaderView::sectionPressed, this,
            [this](int column) { sortByClickedColumn(column); });
    // The list sorts on a press of the right button too: that press asks for
    // the header's context menu.
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& at) { sortByClickedColumn(header->logicalIndexAt(at)); });
    connect(w_.tree, &QTreeWidget::itemClicked, this, [this] { listClickedFolder(); });
    w_.leftPane->installEventFilter(this);
    w_.searchFolderBox->installEventFilter(this);
    w_.tree->viewport()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (framePending_ && watched == windowHandle() &&
        (event->type() == QEvent::Expose || event->type() == QEvent::Move ||
         event->type() == QEvent::Resize)) {
        fitFrameOnScreens();
        return QMainWindow::eventFilter(watched, event);
    }
    if (batch_ && watched != w_.leftPane) {
        // The tree and the search folder take no clicks while a batch runs
        // (they are disabled as well).
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == w_.leftPane && event->type() == QEvent::Resize) {
        placeSearchPaneControls();
    } else if (watched == w_.searchFolderBox && event->type() == QEvent::MouseButtonPress) {
        chooseSearchFolder();
        return true;
    } else if (watched == w_.tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A click on a node arrives as itemClicked. A click beside the nodes
        // (in the empty tree before the first build, say) has no signal of
        // its own, and is a click in the tree all the same.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !w_.tree->itemAt(mouse->position().toPoint()))
            listClickedFolder();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setVisible(bool visible) {
    // The saved geometry is applied before the window first exists on the
    // screen. Then move() places the outer corner, frame included, which is
    // what pos() reports at close. Moved once it exists, the window would be
    // placed by its inner corner while the window manager has not yet told
    // the frame's size, and it would creep up by its title bar on every start.
    const bool first = visible && !formShown_;
    if (first) {
        formShown_ = true;
        restoreOnFirstShow();
    }
    QMainWindow::setVisible(visible);
    if (first && windowHandle()) {
        // The frame's size is known only once the window manager has framed
        // the window; then the frame is fitted onto the screens.
        framePending_ = true;
        windowHandle()->installEventFilter(this);
    }
}

void MainWindow::fitFrameOnScreens() {
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return; // not framed yet, or never (no window manager)
    framePending_ = false;
    windowHandle()->removeEventFilter(this);
    const QRect placed = PlaceOnScreens(QRect(pos(), size()), frame, AvailableScreenAreas());
    if (placed.size() != size())
        resize(placed.size());
    if (placed.topLeft() != pos())
        move(placed.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (building_) {
        // The build is still on the call stack: stop it and close when it returns.
        tree_.requestCancel();
        closeAfterBuild_ = true;
        event->ignore();
        return;
    }
    if (batch_ && !askToStopBatchAndClose()) {
        event->ignore();
        return;
    }
    saveOnClose();
    event->accept();
}

bool MainWindow::askToStopBatchAndClose() {
    if (!closeAfterBatch_ &&
        dialogs_.showMessage(MessageKind::Confirmation, MessageButtons::YesNo,
                             texts::kStopAndExitQuestion) != MessageAnswer::Yes)
        return false;
    if (!batch_)
        return true; // it ended while the question was open
    // The window closes when the file being converted is done.
    closeAfterBatch_ = true;
    stopBatch();
    return false;
}

void MainWindow::restoreOnFirstShow() {
    tree_.resetFlags();
    list_.resetFlags();
    w_.fileTypeList->setCurrentIndex(kStartFilterIndex);
    geometry_ = WindowGeometry{};
    LoadSettings(settingsFile_, settings_, geometry_);
    applyGeometry();
    resetDocuments();
    w_.selectAllButton->setEnabled(true);
    w_.selectAllButton->setVisible(true);
    list_.WriteHeaders();
    ShowPath(*w_.destinationBox, FromBytes(settings_.destinationFolder));
    showStatus(texts::kChooseSearchFolder);
    restorePreview();
}

void MainWindow::saveOnClose() {
    if (!formShown_ || formClosed_)
        return;
    formClosed_ = true;
    resetDocuments();
    reencoder_ = OnDemandReencoder(); // releases the current image
    SaveSettings(settingsFile_, settings_, currentGeometry());
    savePreview();
}

void MainWindow::resetDocuments() {
    jwcMemo_ = LegacyMemo{};
    jwkMemo_ = LegacyMemo{};
    ClearDocument(jww_);
    ClearDocument(jws_);
}

void MainWindow::applyGeometry() {
    const WindowGeometry& g = geometry_;
    const QList<QRect> screens = AvailableScreenAreas();
    // Before the window is shown its frame is not known: the client area is
    // fitted now and the frame once it is shown (fitFrameOnScreens).
    const QRect main = PlaceOnScreens(QRect(g.mainLeft, g.mainTop, g.mainWidth, g.mainHeight),
                                      QMargins(), screens);
    resize(main.size());
    move(main.topLeft());
    const QRect dialog = PlaceOnScreens(
        QRect(QPoint(g.settingsDialogLeft, g.settingsDialogTop), settingsDialog_->size()),
        QMargins(), screens);
    settingsDialog_->move(dialog.topLeft());
    w_.splitter->setSizes({g.treePaneWidth, std::max(1, g.mainWidth - g.treePaneWidth)});
    for (int c = 0; c < kFileListColumns; ++c)
        w_.grid->setColumnWidth(c, g.columnWidths[static_cast<size_t>(c)]);
    searchFolder_ = g.searchFolder;
    w_.fileTypeList->setCurrentIndex(IsFilterIndex(g.fileTypeFilter) ? g.fileTypeFilter : -1);
}

WindowGeometry MainWindow::currentGeometry() const {
    WindowGeometry g = geometry_;
    // The outer corner, as move() placed it before the window appeared, and
    // the inner size, as resize() sets it.
    g.mainLeft = pos().x();
    g.mainTop = pos().y();
    g.mainWidth = width();
    g.mainHeight = height();
    g.settingsDialogLeft = settingsDialog_->pos().x();
    g.settingsDialogTop = settingsDialog_->pos().y();
    g.treePaneWidth = w_.leftPane->width();
    for (int c = 0; c < kFileListColumns; ++c)
        g.columnWidths[static_cast<size_t>(c)] = w_.grid->columnWidth(c);
    g.searchFolder = searchFolder_;
    g.fileTypeFilter = w_.fileTypeList->currentIndex();
    return g;
}

void MainWindow::placeSearchPaneControls() {
    const int width = w_.leftPane->width();
    w_.searchFolderBox->setGeometry(0, 0, width, kSearchFolderBoxHeight);
    w_.tree->setGeometry(0, kSearchFolderBoxHeight, width,
                         std::max(0, w_.leftPane->height() - kSearchFolderBoxHeight));
}

void MainWindow::openSettingsDialog() {
    // Framed like the main window: its frame is fitted onto the screens.
    if (windowHandle()) {
        const QRect placed = PlaceOnScreens(QRect(settingsDialog_->pos(), settingsDialog_->size()),
                                            windowHandle()->frameMargins(), AvailableScreenAreas());
        if (placed.topLeft() != settingsDialog_->pos())
            settingsDialog_->move(placed.topLeft());
    }
    // The written file that the preview can show changes with the target.
    if (dialogs_.runModal(*settingsDialog_) == QDialog::Accepted)
        previewSelectedFile();
}

void MainWindow::chooseDestinationFolder() {
    FolderDialogRequest request;
    request.title = texts::kDestinationTitle;
    request.folder = w_.destinationBox->text();
    const std::optional<QString> chosen = dialogs_.chooseFolder(request);
    if (!chosen)
        return;
    settings_.destinationFolder = ChosenFolder(*chosen);
    ShowPath(*w_.destinationBox, FromBytes(settings_.destinationFolder));
}

void MainWindow::exitProgram() {
    if (batch_) {
        close(); // asks whether to stop the batch
        return;
    }
    if (dialogs_.showMessage(MessageKind::Confirmation, MessageButtons::YesNo,
                             texts::kExitQuestion) == MessageAnswer::Yes)
        close();
}

QString MainWindow::statusText() const {
    return w_.status->text();
}

void MainWindow::showStatus(const QString& text) {
    w_.status->setText(text);
    w_.status->setToolTip(text);
    w_.status->repaint();
}

void MainWindow::refuse(MessageKind kind, const QString& text, bool alsoStatus) {
    dialogs_.beep();
    dialogs_.showMessage(kind, MessageButtons::Ok, text);
    if (alsoStatus)
        showStatus(text);
}

std::optional<std::string> MainWindow::selectedFolder() const {
    const QTreeWidgetItem* node = tree_.SelectedNode();
    if (!node)
        return std::nullopt;
    return tree_.NodePath(*node);
}

} // namespace torvane::ui
