#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <chrono>
#include <functional>

typedef struct _XDisplay Display;

namespace testing_support {

// Waits for something another X client (the window manager, the server) does. It processes nothing of ours and
// gives up after `limit`, so a broken desktop fails the test instead of hanging it.
bool waitForDesktop(Display *display, const std::function<bool()> &condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// A plain top-level client window for live tests, on its own connection, with a known class, title and pid.
class X11TestWindow {
public:
    X11TestWindow(const QRect &geometry, const QByteArray &instanceName, const QByteArray &className,
                  const QString &title, qint64 processId);
    ~X11TestWindow();
    X11TestWindow(const X11TestWindow &) = delete;
    X11TestWindow &operator=(const X11TestWindow &) = delete;

    // Maps the window and waits until the window manager lists it in _NET_CLIENT_LIST and it is viewable.
    bool showAndWaitUntilManaged();
    bool minimizeAndWait();
    unsigned long id() const { return m_window; }
    Display *display() const { return m_display; }

private:
    Display *m_display;
    unsigned long m_window;
};

} // namespace testing_support
