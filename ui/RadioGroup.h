// SPDX-License-Identifier: MIT
// A titled group of radio buttons laid out in columns, filled column by
// column like the radio groups of the original dialogs; the item index is
// the button id.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace torvane::ui {

struct RadioGroup {
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;
};

RadioGroup MakeRadioGroup(QWidget* parent, const QString& title, const QStringList& items,
                          int columns, const QRect& geometry);

// The checked item's index, -1 when none.
int CheckedIndex(const QButtonGroup& group);
// Checks item `index`; an index outside the items leaves the group as it is.
void CheckIndex(QButtonGroup& group, int index);

} // namespace torvane::ui
