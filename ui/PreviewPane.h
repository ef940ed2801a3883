// SPDX-License-Identifier: MIT
// The preview beside the file list: the selected drawing drawn by the core's
// renderer and shown through Qt SVG, zoomed to fit the pane; after a
// conversion the written drawing can be shown in its place (a written DXF
// file is named, not drawn).
#pragma once

#include <QLabel>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QWidget>

#include <filesystem>

namespace torvane::ui {

// Paints an SVG picture as large as fits, centred, on a grey ground.
class SvgCanvas : public QWidget {
public:
    explicit SvgCanvas(QWidget* parent = nullptr);
    QSvgRenderer& renderer() { return renderer_; }
    // Where the picture is painted: its sheet fitted into the canvas.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
};

class PreviewPane : public QWidget {
public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows `source`, or its converted drawing `converted` when that choice
    // is set and the file exists.
    void showDrawing(const std::filesystem::path& source, const std::filesystem::path& converted);
    // Nothing selected.
    void clear();
    // Draws again what is chosen: after a conversion, the written drawing may
    // exist now.
    void refresh();

    // The pane's width while last shown, kept while it is hidden.
    int rememberedWidth() const { return rememberedWidth_; }
    void setRememberedWidth(int width) { rememberedWidth_ = width; }

    bool showsPicture() const { return canvas_->renderer().isValid(); }
    bool showsConverted() const { return shownConverted_; }
    QString message() const { return message_->text(); }
    QRadioButton* sourceButton() const { return sourceButton_; }
    QRadioButton* convertedButton() const { return convertedButton_; }
    SvgCanvas* canvas() const { return canvas_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw(const std::filesystem::path& file);

    QLabel* title_;
    QRadioButton* sourceButton_;    // "変換前"
    QRadioButton* convertedButton_; // "変換後"
    QLabel* message_;
    SvgCanvas* canvas_;
    std::filesystem::path source_, converted_;
    bool shownConverted_ = false;
    int rememberedWidth_ = 0;
};

} // namespace torvane::ui
