// SPDX-License-Identifier: MIT
// Up and down arrows attached to a number text box: each click reads the
// box, steps its number by one within a range (no wrap-around) and writes it
// back. The box stays free for typing; only the arrows keep to the range.
#pragma once

#include <QLineEdit>
#include <QWidget>

namespace torvane::ui {

class UpDown : public QWidget {
public:
    UpDown(QLineEdit& buddy, int minimum, int maximum, QWidget* parent);

    void stepBy(int steps);

private:
    QLineEdit& buddy_;
    int minimum_;
    int maximum_;
};

} // namespace torvane::ui
