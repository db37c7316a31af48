#pragma once

#include "testing/x11_test_window.h"

#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>

namespace testing_support {

// What a user's desktop holds beside the program, for live tests of the keyboard focus: a real system tray (trayer,
// on the bottom edge), so that the program lives in the tray and its windows stay out of the taskbar, and another
// application that had the keyboard before the program's window came to the front. Stops the tray it started and
// closes the other window when it goes.
class X11UserDesktop {
public:
    X11UserDesktop() = default;
    ~X11UserDesktop();
    X11UserDesktop(const X11UserDesktop &) = delete;
    X11UserDesktop &operator=(const X11UserDesktop &) = delete;

    // Starts trayer and waits until it holds the tray selection. False, with `problem()` saying why, when it could not.
    bool startTray();
    // Shows another application's window at `geometry` (root coordinates), clicks into it as the user does and waits
    // until the window manager names it the active window.
    bool focusAnotherApplication(const QRect &geometry);
    // The other application's window; 0 before it is shown.
    unsigned long anotherApplication() const;
    QString problem() const { return m_problem; }

private:
    QProcess m_tray;
    std::unique_ptr<X11TestWindow> m_other;
    QString m_problem;
};

} // namespace testing_support
