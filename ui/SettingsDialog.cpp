// SPDX-License-Identifier: MIT
#include "ui/SettingsDialog.h"

#include "text/Numbers.h"
#include "ui/Fonts.h"
#include "ui/RadioGroup.h"
#include "ui/UpDown.h"
#include "ui/WindowTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>

namespace torvane::ui {
namespace {

// Tab indexes, in the order the constructor adds the pages.
constexpr int kVersionPage = 0;
constexpr int kImagePage = 1;
// Shown in place of a stored threshold or quality that falls outside its range.
constexpr int kDefaultThreshold = 128;
constexpr int kDefaultQuality = 75;
constexpr int kBestQuality = 100;
// DXF follows the versions in the version list.
constexpr int kDxfItem = static_cast<int>(texts::kVersionItems.size());

// The version list's item for the settings: DXF, a version, or none (-1)
// for an index that names no version.
int VersionItemOf(const Settings& settings) {
    // Any nonzero writeDxf selects the DXF item, whatever targetVersionIndex holds. A result of -1
    // leaves the list with no selection, which acceptSettings refuses.
    if (settings.writeDxf != 0)
        return kDxfItem;
    const int32_t index = settings.targetVersionIndex;
    return index >= 0 && index < kDxfItem ? index : -1;
}

// Quality runs from 0 to 100 inclusive, the same range as the slider.
bool IsQuality(int32_t value) {
    return value >= 0 && value <= kBestQuality;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QComboBox* DropDown(QWidget* parent, const QStringList& items, int x, int y, int width) {
    auto* list = new QComboBox(parent);
    list->addItems(items);
    list->setGeometry(x, y, width, 20);
    return list;
}

QCheckBox* CheckBox(QWidget* parent, const QString& text, int x, int y) {
    auto* box = new QCheckBox(text, parent);
    box->move(x, y);
    box->adjustSize();
    return box;
}

// A text box for a number of at most three digits, typed without an input method.
QLineEdit* NumberBox(QWidget* parent, int x, int y) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(x, y, 41, 20);
    // At most three characters can be typed, so the range check on OK decides the rest.
    box->setMaxLength(3);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

// Selects `value` when it is an index of `list`, else leaves the selection.
void SelectIfItem(QComboBox& list, int value) {
    // Negative values and values past the last item both leave the current item chosen.
    if (value >= 0 && value < list.count())
        list.setCurrentIndex(value);
}

} // namespace

SettingsDialog::SettingsDialog(Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(texts::kSettingsTitle);
    // The hint list gives a title bar, a system menu, minimise and close, but no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(GothicFont(12));
    // The size is fixed and every child below is placed by absolute coordinates, not by layouts.
    setFixedSize(487, 376);

    c_.pages = new QTabWidget(this);
    c_.pages->setGeometry(0, 0, 487, 329);
    auto* versionPage = new QWidget;
    auto* imagePage = new QWidget;
    c_.pages->addTab(versionPage, texts::kVersionPage);
    c_.pages->addTab(imagePage, texts::kImagePage);
    buildVersionPage(versionPage);
    buildImagePage(imagePage);

    c_.okButton = new QPushButton(texts::kOkButton, this);
    c_.okButton->setGeometry(256, 344, 105, 25);
    // Enter accepts through OK. Cancel is kept from becoming the default, so Enter means OK even
    // while Cancel has focus.
    c_.okButton->setDefault(true);
    c_.cancelButton = new QPushButton(texts::kCancelButton, this);
    c_.cancelButton->setGeometry(376, 344, 105, 25);
    c_.cancelButton->setAutoDefault(false);
    // Esc and the close box go through QDialog's reject and never reach acceptSettings, so they
    // store nothing.
    connect(c_.okButton, &QPushButton::clicked, this, [this] { acceptSettings(); });
    connect(c_.cancelButton, &QPushButton::clicked, this, [this] { cancelSettings(); });
}

void SettingsDialog::buildVersionPage(QWidget* page) {
    Label(page, texts::kAboutTorvane, 8, 8);
    Label(page, texts::kVersionLabel, 24, 32);
    c_.versionList =
        DropDown(page, TextList(texts::kVersionItems) << texts::kDxfItem, 128, 28, 121);
    // The units list starts 4 pixels to the right of the label's adjusted width.
    c_.dxfUnitsLabel = Label(page, texts::kDxfUnitsLabel, 272, 32);
    // The items' index is the flag: 0 real-world, 1 paper millimetres.
    c_.dxfUnitsList = DropDown(page, TextList(texts::kDxfUnits),
                               c_.dxfUnitsLabel->x() + c_.dxfUnitsLabel->width() + 4, 28, 105);
    connect(c_.versionList, &QComboBox::currentIndexChanged, this, [this] { enableDxfUnits(); });
    Label(page, texts::kImageTextNote, 24, 64);
    Label(page, texts::kImageFilesNote, 24, 88);
    Label(page, texts::kUnpackNote, 32, 104);
    Label(page, texts::kSameNameNote, 24, 120);
    Label(page, texts::kSxfDimensionNote, 24, 144);
    Label(page, texts::kSxfAttributeNote, 136, 160);
    Label(page, texts::kUserDefinedNote, 88, 176);
    Label(page, texts::kDxfNote, 24, 200);
    Label(page, texts::kDxfUnitsNote, 40, 216);
}

void SettingsDialog::buildImagePage(QWidget* page) {
    c_.convertImages = CheckBox(page, texts::kConvertImages, 0, 0);
    c_.deleteExtracted = CheckBox(page, texts::kDeleteExtracted, 16, 24);
    Label(page, texts::kImageFormatLabel, 16, 52);
    c_.imageFormatList = DropDown(page, TextList(texts::kImageFormats), 176, 48, 177);

    // Only the button group is kept; the group box is owned by the page.
    c_.colourChange = MakeRadioGroup(page, texts::kColourChangeGroup,
                                     TextList(texts::kColourChanges), 2, QRect(16, 72, 249, 78))
                          .buttons;

    auto* monochrome = new QGroupBox(page);
    monochrome->setGeometry(16, 152, 249, 65);
    Label(monochrome, texts::kColourCountNote, 8, 6);
    c_.dither = CheckBox(monochrome, texts::kDither, 8, 22);
    Label(monochrome, texts::kThresholdLabel, 8, 44);
    c_.thresholdBox = NumberBox(monochrome, 136, 40);
    c_.thresholdUpDown = new UpDown(*c_.thresholdBox, 0, 255, monochrome);
    c_.thresholdUpDown->setGeometry(177, 40, 16, 20);

    c_.bmpMode = MakeRadioGroup(page, texts::kBmpModeGroup, TextList(texts::kBmpModes), 3,
                                QRect(16, 224, 249, 73))
                     .buttons;

    auto* jpeg = new QGroupBox(texts::kJpegGroup, page);
    jpeg->setGeometry(272, 72, 201, 89);
    Label(jpeg, texts::kQualityLabel, 12, 26);
    c_.qualityBox = NumberBox(jpeg, 72, 22);
    c_.qualityBar = new QScrollBar(Qt::Horizontal, jpeg);
    c_.qualityBar->setGeometry(12, 48, 129, 16);
    c_.qualityBar->setRange(0, kBestQuality);
    // The slider and the box follow each other. textEdited fires only for user typing, not for
    // setText, so the box being rewritten by showSliderQuality does not loop back to the slider.
    connect(c_.qualityBar, &QScrollBar::valueChanged, this, [this] { showSliderQuality(); });
    connect(c_.qualityBox, &QLineEdit::textEdited, this, [this] { moveSliderToTypedQuality(); });
    Label(jpeg, texts::kCoarse, 12, 66);
    QLabel* fine = Label(jpeg, texts::kFine, 0, 66);
    // Fine is right-aligned with the slider's end, which is at 12 + 129.
    fine->move(12 + 129 - fine->width(), 66);

    c_.tiffCompression = MakeRadioGroup(page, texts::kTiffGroup, TextList(texts::kTiffCompressions),
                                        2, QRect(272, 168, 201, 129))
                             .buttons;
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised. Only
    // showings made by the program reload the values, so a restored dialog keeps unsaved edits.
    if (!event->spontaneous())
        loadValuesOnShow();
}

void SettingsDialog::loadValuesOnShow() {
    c_.versionList->setCurrentIndex(VersionItemOf(settings_));
    // Any nonzero dxfPaperUnits selects item 1, paper millimetres.
    c_.dxfUnitsList->setCurrentIndex(settings_.dxfPaperUnits != 0 ? 1 : 0);
    // Called directly because currentIndexChanged fires only when the index actually changes.
    enableDxfUnits();
    c_.convertImages->setChecked(settings_.reencodeImages != 0);
    c_.deleteExtracted->setChecked(settings_.deleteExtracted != 0);
    c_.dither->setChecked(settings_.dither != 0);

    // Item 0 is set first, so an unusable imageFormat shows the first format rather than the
    // previous showing's choice.
    c_.imageFormatList->setCurrentIndex(0);
    SelectIfItem(*c_.imageFormatList, settings_.imageFormat);
    const std::pair<QButtonGroup*, int> groups[] = {
        {c_.colourChange, settings_.colorDepthChange},
        {c_.bmpMode, settings_.bmpColorMode},
        {c_.tiffCompression, settings_.tiffCompression}};
    for (const auto& [group, value] : groups) {
        // Item 0 is checked first, because CheckIndex ignores an index outside the items. A bad
        // stored value therefore leaves item 0 checked, not the last showing's button.
        CheckIndex(*group, 0);
        CheckIndex(*group, value);
    }

    // Any threshold outside 0–255 shows 128 instead.
    const bool thresholdInRange = settings_.monoThreshold >= 0 && settings_.monoThreshold < 256;
    c_.thresholdBox->setText(
        QString::number(thresholdInRange ? settings_.monoThreshold : kDefaultThreshold));

    // The default goes in first and the stored value overrides it only when it is 0–100. For
    // example, 150 shows 75. Setting the slider also rewrites the box through showSliderQuality,
    // with the same number.
    c_.qualityBox->setText(QString::number(kDefaultQuality));
    c_.qualityBar->setValue(kDefaultQuality);
    if (IsQuality(settings_.jpegQuality)) {
        c_.qualityBox->setText(QString::number(settings_.jpegQuality));
        c_.qualityBar->setValue(settings_.jpegQuality);
    }

    // Every showing opens on the version page with the version list focused.
    c_.pages->setCurrentIndex(kVersionPage);
    c_.versionList->setFocus();
}

void SettingsDialog::focusField(int page, QWidget* field) {
    c_.pages->setCurrentIndex(page);
    field->setFocus();
}

void SettingsDialog::acceptSettings() {
    // The checks run in order: version, threshold, quality. The first failure switches to that
    // field's page, focuses it and returns. The dialog stays open and nothing is stored.
    if (c_.versionList->currentIndex() < 0) {
        focusField(kVersionPage, c_.versionList);
        return;
    }
    // It is the box texts that are checked and stored, not the slider position.
    const int32_t threshold = text::SafeStrToInt(c_.thresholdBox->text().toStdString());
    const int32_t quality = text::SafeStrToInt(c_.qualityBox->text().toStdString());
    if (threshold < 0 || threshold >= 256) {
        focusField(kImagePage, c_.thresholdBox);
        return;
    }
    if (!IsQuality(quality)) {
        focusField(kImagePage, c_.qualityBox);
        return;
    }
    // Nothing is written until every check has passed, so a refused OK leaves the settings as they
    // were.
    settings_.reencodeImages = c_.convertImages->isChecked() ? 1 : 0;
    settings_.deleteExtracted = c_.deleteExtracted->isChecked() ? 1 : 0;
    settings_.dither = c_.dither->isChecked() ? 1 : 0;
    settings_.imageFormat = c_.imageFormatList->currentIndex();
    // Each radio group stores its checked button id, which is the item index.
    settings_.bmpColorMode = CheckedIndex(*c_.bmpMode);
    settings_.colorDepthChange = CheckedIndex(*c_.colourChange);
    settings_.tiffCompression = CheckedIndex(*c_.tiffCompression);
    settings_.monoThreshold = threshold;
    settings_.jpegQuality = quality;
    // Choosing DXF keeps the last version chosen.
    const int version = c_.versionList->currentIndex();
    // Picking version 2 stores writeDxf 0 and targetVersionIndex 2. Picking DXF afterwards stores
    // writeDxf 1 and leaves targetVersionIndex at 2.
    settings_.writeDxf = version == kDxfItem ? 1 : 0;
    if (version != kDxfItem)
        settings_.targetVersionIndex = version;
    // The units index is stored even while DXF is not chosen and the list is disabled.
    settings_.dxfPaperUnits = c_.dxfUnitsList->currentIndex();
    accept();
}

void SettingsDialog::cancelSettings() {
    reject();
}

void SettingsDialog::showSliderQuality() {
    // This also runs when loadValuesOnShow sets the slider, so the box and the slider end up
    // showing the same number.
    c_.qualityBox->setText(QString::number(c_.qualityBar->value()));
}

void SettingsDialog::enableDxfUnits() {
    // Only the appended last item, whose index equals the number of version items, enables the
    // units.
    const bool dxf = c_.versionList->currentIndex() == kDxfItem;
    c_.dxfUnitsLabel->setEnabled(dxf);
    c_.dxfUnitsList->setEnabled(dxf);
}

void SettingsDialog::moveSliderToTypedQuality() {
    // The value OK would store; a number out of range leaves the slider
    // where it is, and OK refuses it.
    const int32_t quality = text::SafeStrToInt(c_.qualityBox->text().toStdString());
    if (!IsQuality(quality))
        return;
    // The box keeps the text as typed ("050" stays "050").
    const QSignalBlocker keepTypedText(c_.qualityBar);
    // The blocker lasts until the function returns, so only this setValue is silenced.
    c_.qualityBar->setValue(quality);
}

} // namespace torvane::ui
