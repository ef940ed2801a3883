// SPDX-License-Identifier: MIT
#include "ui/MainWindowLayout.h"

#include "ui/FileList.h"
#include "ui/Fonts.h"
#include "ui/PreviewPane.h"
#include "ui/WindowTexts.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace torvane::ui {
namespace {

constexpr int kTopStripHeight = 48;
constexpr int kDefaultColumnWidth = 64;
constexpr int kTreeIndent = 19;
constexpr int kSplitterWidth = 3;
// The top strip's controls end at x = 483 (the right edge of "変換").
constexpr int kTopStripMinimumWidth = 487;
constexpr int kLeftPaneMinimumWidth = 80;
// The list keeps its header and a few rows in the smallest window.
constexpr int kGridMinimumRows = 3;
constexpr int kBatchProgressWidth = 160;

void BuildMenus(QMainWindow& window, MainWindowWidgets& w) {
    QMenu* file = window.menuBar()->addMenu(texts::kFileMenu);
    w.searchFolderItem = file->addAction(texts::kSearchFolderItem);
    QMenu* types = file->addMenu(texts::kFileTypeMenu);
    for (size_t i = 0; i < w.fileTypeItems.size(); ++i)
        w.fileTypeItems[i] = types->addAction(texts::kFileTypeItems[i]);
    w.destinationItem = file->addAction(texts::kDestinationItem);
    file->addSeparator();
    w.exitItem = file->addAction(texts::kExitItem);

    QMenu* settings = window.menuBar()->addMenu(texts::kSettingsMenu);
    w.settingsItem = settings->addAction(texts::kSettingsItem);

    QMenu* view = window.menuBar()->addMenu(texts::kViewMenu);
    w.previewItem = view->addAction(texts::kPreviewItem);
    w.previewItem->setCheckable(true);
    w.previewItem->setChecked(true);
}

QWidget* BuildLeftPane(MainWindowWidgets& w) {
    w.leftPane = new QWidget;
    w.leftPane->setMinimumWidth(kLeftPaneMinimumWidth);
    w.searchFolderBox = new QLineEdit(w.leftPane);
    w.searchFolderBox->setReadOnly(true);
    w.searchFolderBox->setFocusPolicy(Qt::NoFocus);
    w.tree = new QTreeWidget(w.leftPane);
    w.tree->setHeaderHidden(true);
    w.tree->setIndentation(kTreeIndent);
    w.tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return w.leftPane;
}

template <class Control>
Control* Place(QWidget* parent, Control* control, int x, int y, int width, int height) {
    control->setParent(parent);
    control->setGeometry(x, y, width, height);
    return control;
}

QWidget* BuildTopStrip(MainWindowWidgets& w) {
    auto* strip = new QWidget;
    strip->setFixedHeight(kTopStripHeight);
    // The controls sit at fixed places: the strip never gets narrower than
    // they need, so neither the window nor a widened tree pane cuts them off.
    strip->setMinimumWidth(kTopStripMinimumWidth);
    auto* typeLabel = new QLabel(texts::kFileTypeLabel, strip);
    typeLabel->move(4, 4);
    typeLabel->adjustSize();
    w.fileTypeList = Place(strip, new QComboBox, 88, 0, 137, 22);
    w.fileTypeList->addItems(TextList(texts::kFileTypeFilters));
    w.selectAllButton = Place(strip, new QPushButton(texts::kSelectAllButton), 240, 2, 67, 20);
    w.settingsButton = Place(strip, new QPushButton(texts::kSettingsButton), 320, 2, 81, 20);
    auto* destinationLabel = new QLabel(texts::kDestinationLabel, strip);
    destinationLabel->move(4, 28);
    destinationLabel->adjustSize();
    w.destinationBox = Place(strip, new QLineEdit, 88, 24, 273, 20);
    w.destinationBox->setReadOnly(true);
    w.browseButton = Place(strip, new QPushButton(texts::kBrowseButton), 368, 24, 33, 22);
    w.convertButton = Place(strip, new QPushButton(texts::kConvertButton), 408, 2, 75, 44);
    w.convertButton->setFont(PGothicFont(19));
    return strip;
}

QTableWidget* BuildGrid() {
    auto* grid = new QTableWidget(1, kFileListColumns);
    grid->setFont(GothicFont(13));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone); // cut at the cell's edge, as the list always did
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = grid->horizontalHeader();
    // A press on a header cell sorts (the window's sortByClickedColumn); with
    // rows selected whole, it selects no column.
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(kDefaultColumnWidth);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setMinimumHeight(header->sizeHint().height() +
                           kGridMinimumRows * grid->verticalHeader()->defaultSectionSize() +
                           grid->horizontalScrollBar()->sizeHint().height() +
                           2 * grid->frameWidth());
    return grid;
}

QWidget* BuildRightPart(MainWindowWidgets& w) {
    auto* right = new QWidget;
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopStrip(w));
    w.grid = BuildGrid();
    w.preview = new PreviewPane;
    w.previewSplitter = new QSplitter(Qt::Horizontal);
    w.previewSplitter->setChildrenCollapsible(false);
    w.previewSplitter->addWidget(w.grid);
    w.previewSplitter->addWidget(w.preview);
    w.previewSplitter->setStretchFactor(0, 1);
    w.previewSplitter->setStretchFactor(1, 0);
    layout->addWidget(w.previewSplitter, 1);
    return right;
}

// The progress bar and "中止" at the right of the status bar, hidden until
// a batch runs. The button is no taller than the bar, so that the status
// bar keeps its height.
void BuildBatchControls(QStatusBar& bar, MainWindowWidgets& w) {
    w.batchProgress = new QProgressBar;
    w.batchProgress->setFormat(texts::kBatchProgress);
    w.batchProgress->setFixedWidth(kBatchProgressWidth);
    w.batchProgress->setMaximumHeight(w.status->sizeHint().height());
    w.batchProgress->hide();
    bar.addPermanentWidget(w.batchProgress);
    w.stopButton = new QPushButton(texts::kStopButton);
    w.stopButton->setMaximumHeight(w.status->sizeHint().height() + 4);
    w.stopButton->setAutoDefault(false);
    w.stopButton->hide();
    bar.addPermanentWidget(w.stopButton);
}

} // namespace

MainWindowWidgets BuildMainWindowWidgets(QMainWindow& window) {
    MainWindowWidgets w;
    BuildMenus(window, w);

    w.splitter = new QSplitter(Qt::Horizontal);
    w.splitter->setHandleWidth(kSplitterWidth);
    w.splitter->setChildrenCollapsible(false);
    w.splitter->addWidget(BuildLeftPane(w));
    w.splitter->addWidget(BuildRightPart(w));
    // Resizing the window changes the list, not the tree pane.
    w.splitter->setStretchFactor(0, 0);
    w.splitter->setStretchFactor(1, 1);
    window.setCentralWidget(w.splitter);

    w.status = new QLabel;
    // A long text (a deep folder's path) is cut at the window's edge instead of
    // widening the window; its tooltip holds the whole text.
    w.status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    window.statusBar()->addWidget(w.status, 1);
    BuildBatchControls(*window.statusBar(), w);
    return w;
}

} // namespace torvane::ui
