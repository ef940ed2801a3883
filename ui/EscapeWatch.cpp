// SPDX-License-Identifier: MIT
#include "ui/EscapeWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace torvane::ui {
namespace {

bool IsEscape(QEvent* event) {
    // Only called after the type was checked as KeyPress or KeyRelease, so the cast to QKeyEvent
    // holds.
    return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

bool IsBlockedInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

EscapeWatch::EscapeWatch(OtherInput otherInput) : otherInput_(otherInput) {
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeWatch::~EscapeWatch() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeWatch::poll() {
    // Events pass through the filter during this call, so pressed_ can change before it is read.
    QCoreApplication::processEvents();
    return pressed_;
}

bool EscapeWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Both the press and the release of Esc are consumed so no widget sees either, but only the
    // press sets pressed_, and nothing resets it while the watch lives.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && IsEscape(event)) {
        if (type == QEvent::KeyPress)
            pressed_ = true;
        return true;
    }
    // Under Block, input and close events are swallowed; paint, timer and other events still pass.
    if (otherInput_ == OtherInput::Block && IsBlockedInput(type))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace torvane::ui
