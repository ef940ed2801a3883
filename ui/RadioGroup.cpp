// SPDX-License-Identifier: MIT
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QRadioButton>

namespace torvane::ui {

RadioGroup MakeRadioGroup(QWidget* parent, const QString& title, const QStringList& items,
                          int columns, const QRect& geometry) {
    RadioGroup group;
    group.box = new QGroupBox(title, parent);
    group.box->setGeometry(geometry);
    group.buttons = new QButtonGroup(group.box);
    auto* layout = new QGridLayout(group.box);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setVerticalSpacing(0);
    // Rows per column are rounded up: 5 items in 2 columns give 3 rows, so items 0–2 fill column 0
    // and items 3–4 fill column 1. columns must be positive. Button ids equal item indices, which
    // CheckedIndex and CheckIndex rely on.
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group.box);
        group.buttons->addButton(button, i);
        layout->addWidget(button, i % perColumn, i / perColumn);
    }
    return group;
}

int CheckedIndex(const QButtonGroup& group) {
    return group.checkedId();
}

void CheckIndex(QButtonGroup& group, int index) {
    if (QAbstractButton* button = group.button(index))
        button->setChecked(true);
}

} // namespace torvane::ui
