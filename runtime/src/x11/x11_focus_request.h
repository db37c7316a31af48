#pragma once

#include "x11_server_time.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

#include <functional>

namespace sorvel::runtime {

// Asks the window manager to give one of the program's windows the keyboard, stamped with the server's time of the
// moment the request leaves, and asks once more when the window manager's own choice of focus overtakes it. When a
// window closes, the window manager picks a successor and focuses it at the time it handles the close, which may be
// later than the time the program took for its request (xfwm4 does so): the window manager then marks the program's
// window active, but the server ignores its focus change as older than the last one, and the activation goes on to
// the successor. The first activation of another application's window after the request, before the program's window
// had the keyboard, is answered by one more request with a fresh time. GUI thread, Qt's X11 connection.
class X11FocusRequest final : public QAbstractNativeEventFilter {
public:
    // `ask` sends the request for the window with the given server time.
    explicit X11FocusRequest(std::function<void(QWindow &window, unsigned long serverTime)> ask);
    ~X11FocusRequest() override;
    X11FocusRequest(const X11FocusRequest &) = delete;
    X11FocusRequest &operator=(const X11FocusRequest &) = delete;

    // Replaces a request still waiting or watched.
    void request(QWindow &window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void ask(unsigned long serverTime);
    void activationChanged(unsigned long serverTime);

    std::function<void(QWindow &, unsigned long)> m_ask;
    X11ServerTime m_serverTime;
    QPointer<QWindow> m_target;
    // The server time of the request being watched; the watch ends when the window has the keyboard or was asked
    // again.
    unsigned long m_askedAt = 0;
    bool m_watching = false;
    unsigned long m_activeWindowAtom = 0;
};

} // namespace sorvel::runtime
