// SPDX-License-Identifier: MIT
// Esc as the way to stop a long operation that runs on the user-interface
// thread. While a watch exists it sees every event of the application: an Esc
// press is recorded (and consumed) whichever widget has the focus. The
// operation lets pending events through with poll().
#pragma once

#include <QObject>

namespace torvane::ui {

class EscapeWatch : public QObject {
public:
    // Pass: the rest of the interface stays live while events are processed.
    // Block: other keyboard and mouse input and close requests are dropped, so
    // that nothing but Esc reaches the window until the operation ends.
    enum class OtherInput { Pass, Block };

    explicit EscapeWatch(OtherInput otherInput);
    ~EscapeWatch() override;
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Processes pending events, then tells whether Esc was pressed.
    bool poll();
    // Whether Esc was pressed since the watch began, without processing events.
    bool pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OtherInput otherInput_;
    bool pressed_ = false;
};

} // namespace torvane::ui
