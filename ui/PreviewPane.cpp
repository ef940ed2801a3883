// SPDX-License-Identifier: MIT
#include "ui/PreviewPane.h"

#include "render/RenderFile.h"
#include "text/AsciiCase.h"
#include "ui/PathText.h"
#include "ui/WindowTexts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <sstream>

namespace torvane::ui {
namespace {

namespace fs = std::filesystem;

// Larger drawings would keep the window busy for seconds at every click.
constexpr uintmax_t kLargestPreviewedFile = 32u << 20;
// Painted over the whole canvas before the picture, so it shows in the margin that pictureRect
// leaves around the sheet.
const QColor kGround(0x80, 0x80, 0x80);

std::string LowerExtension(const fs::path& path) {
    return text::LowerAscii(path.extension().string());
}

// The extension is lowered in ASCII first, so "A.JWW" and "b.Jws" count as drawings too.
bool IsDrawingName(const fs::path& path) {
    const std::string ext = LowerExtension(path);
    return ext == ".jww" || ext == ".jws";
}

} // namespace

SvgCanvas::SvgCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumSize(80, 60);
}

// Gives an empty rect when no picture is loaded or its viewBox has no area. Otherwise the sheet is
// scaled to fit the canvas minus 8 pixels each way, keeping its aspect, and centred. For example,
// a 200×100 sheet in a 308×208 canvas becomes 300×150 at (4, 29).
QRectF SvgCanvas::pictureRect() const {
    const QSizeF sheet = renderer_.viewBoxF().size();
    if (!renderer_.isValid() || sheet.isEmpty())
        return {};
    const QSizeF fitted = sheet.scaled(QSizeF(size()) - QSizeF(8, 8), Qt::KeepAspectRatio);
    return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

void SvgCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    if (renderer_.isValid())
        renderer_.render(&painter, pictureRect());
}

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    title_ = new QLabel;
    title_->setTextInteractionFlags(Qt::NoTextInteraction);
    sourceButton_ = new QRadioButton(texts::kSourceChoice);
    convertedButton_ = new QRadioButton(texts::kConvertedChoice);
    sourceButton_->setChecked(true);
    auto* choice = new QButtonGroup(this);
    choice->addButton(sourceButton_);
    choice->addButton(convertedButton_);
    // In the exclusive group, toggled fires on both checking and unchecking, so this one
    // connection covers a switch in either direction.
    connect(convertedButton_, &QRadioButton::toggled, this, [this] { refresh(); });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(title_, 1);
    top->addWidget(sourceButton_);
    top->addWidget(convertedButton_);
    message_ = new QLabel;
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    canvas_ = new SvgCanvas;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(message_);
    layout->addWidget(canvas_, 1);
    // clear runs refresh and then draw, so the pane starts with the select-a-drawing message and
    // the converted choice disabled.
    clear();
}

// Only a visible pane records its width, so sizes taken while it is hidden never overwrite what
// rememberedWidth reports.
void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        rememberedWidth_ = width();
}

void PreviewPane::showDrawing(const fs::path& source, const fs::path& converted) {
    source_ = source;
    converted_ = converted;
    refresh();
}

void PreviewPane::clear() {
    source_.clear();
    converted_.clear();
    refresh();
}

void PreviewPane::refresh() {
    std::error_code ec;
    // A failed existence check, reported through ec, counts as absent. If the file has gone, the
    // source is drawn even though the converted button stays checked.
    const bool convertedExists = !converted_.empty() && fs::is_regular_file(converted_, ec);
    convertedButton_->setEnabled(convertedExists);
    shownConverted_ = convertedExists && convertedButton_->isChecked();
    draw(shownConverted_ ? converted_ : source_);
}

void PreviewPane::draw(const fs::path& file) {
    // An empty load leaves the renderer invalid, so every path below that shows no picture also
    // makes showsPicture false, with no old drawing left behind.
    canvas_->renderer().load(QByteArray());
    title_->setText(file.empty() ? QString() : FromBytes(file.filename().string()));
    QString message;
    std::error_code ec;
    // The checks run in order: nothing chosen, DXF, a name that is not .jww/.jws, then size, then
    // rendering. The limit is 32 MiB. When file_size fails it returns the largest uintmax_t and
    // sets ec, and either case lands in the too-large message.
    if (file.empty()) {
        message = texts::kSelectDrawing;
    } else if (LowerExtension(file) == ".dxf") {
        message = texts::kDxfNotShown; // written for other CAD programs
    } else if (!IsDrawingName(file)) {
        message = texts::kNotADrawing;
    } else if (fs::file_size(file, ec) > kLargestPreviewedFile || ec) {
        message = texts::kTooLargeToShow;
    } else {
        std::ostringstream svg;
        const render::RenderFileResult result = render::RenderDrawingFile(file, svg);
        // A render failure shows the core's reason in Japanese. SVG that Qt cannot load shows
        // kCannotShow. An incomplete render keeps its picture and adds kShownInPart.
        if (!result.rendered)
            message = FillText(texts::kCannotShowBecause,
                               {QString::fromStdString(
                                   messages::Text(result.reason, messages::Language::Japanese))});
        else if (!canvas_->renderer().load(QByteArray::fromStdString(svg.str())))
            message = texts::kCannotShow;
        else if (!result.complete)
            message = texts::kShownInPart;
    }
    // An empty message hides the label, so the canvas takes the whole pane below the title row.
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    canvas_->update();
}

} // namespace torvane::ui
