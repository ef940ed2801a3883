// SPDX-License-Identifier: MIT
#include "ui/UpDown.h"

#include "text/Numbers.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace torvane::ui {
namespace {

// Auto-repeat makes a held arrow keep emitting clicked, so the number keeps stepping. NoFocus
// leaves the keyboard focus in the buddy box. Expanding lets the two arrows share the widget's
// height.
QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

} // namespace

UpDown::UpDown(QLineEdit& buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton* up = ArrowButton(Qt::UpArrow, this);
    QToolButton* down = ArrowButton(Qt::DownArrow, this);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDown::stepBy(int steps) {
    const int current = text::SafeStrToInt(buddy_.text().toStdString());
    // The value is clamped before and after the step, so an out-of-range text steps from the
    // nearest bound. With range 0..10, "25" plus 1 becomes 10 and "-3" plus 1 becomes 1.
    const int next =
        std::clamp(std::clamp(current, minimum_, maximum_) + steps, minimum_, maximum_);
    buddy_.setText(QString::number(next));
}

} // namespace torvane::ui
