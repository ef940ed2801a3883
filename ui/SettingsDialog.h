// SPDX-License-Identifier: MIT
// The conversion settings dialog "変換設定": the target version, or DXF with
// its units, on its first page, the handling of extracted images on its second. It loads the
// settings record each time it is shown and stores every value at once on OK; Cancel, Esc and the
// close box store nothing.
#pragma once

#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace torvane::ui {

class UpDown;

struct SettingsDialogControls {
    QTabWidget* pages = nullptr;
    QComboBox* versionList = nullptr; // targetVersionIndex; its last item writeDxf
    QLabel* dxfUnitsLabel = nullptr;
    QComboBox* dxfUnitsList =
        nullptr; // dxfPaperUnits; enabled, with its label, while DXF is chosen
    QCheckBox* convertImages = nullptr;   // reencodeImages
    QCheckBox* deleteExtracted = nullptr; // deleteExtracted
    QComboBox* imageFormatList = nullptr; // imageFormat
    QButtonGroup* colourChange = nullptr; // colorDepthChange
    QCheckBox* dither = nullptr;          // dither
    QLineEdit* thresholdBox = nullptr;    // monoThreshold
    UpDown* thresholdUpDown = nullptr;
    QLineEdit* qualityBox = nullptr; // jpegQuality
    QScrollBar* qualityBar = nullptr;
    QButtonGroup* bmpMode = nullptr;         // bmpColorMode
    QButtonGroup* tiffCompression = nullptr; // tiffCompression
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

class SettingsDialog : public QDialog {
public:
    // `settings` is the record the dialog edits; it must outlive the dialog.
    SettingsDialog(Settings& settings, QWidget* parent = nullptr);

    void loadValuesOnShow();
    void acceptSettings();    // OK: checks and stores, or moves the focus to the faulty field
    void cancelSettings();    // Cancel
    void showSliderQuality(); // the slider moved: the box shows its value
    void moveSliderToTypedQuality(); // a number typed into the box moves the slider
    void enableDxfUnits();           // the units can be chosen while DXF is

    const SettingsDialogControls& controls() const { return c_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildVersionPage(QWidget* page);
    void buildImagePage(QWidget* page);
    void focusField(int page, QWidget* field);

    Settings& settings_;
    SettingsDialogControls c_;
};

} // namespace torvane::ui
