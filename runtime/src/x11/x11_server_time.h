#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

namespace sorvel::runtime {

// Learns the X server's current time without waiting for it: a zero-length append to a property of one of Qt's own
// windows makes the server send that window a PropertyNotify stamped with the time of the change, and the event comes
// back through Qt's event queue. Qt selects property changes on every top-level window it makes. GUI thread.
class X11ServerTime final : public QAbstractNativeEventFilter {
public:
    X11ServerTime();
    ~X11ServerTime() override;
    X11ServerTime(const X11ServerTime &) = delete;
    X11ServerTime &operator=(const X11ServerTime &) = delete;

    // Asks the server for its time through `window`, a top-level window of Qt's connection; `then` is called with it
    // when the answer arrives. A request still waiting is replaced. Nothing happens without Qt's X11 connection.
    void request(unsigned long window, std::function<void(unsigned long serverTime)> then);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    unsigned long m_property = 0;
    unsigned long m_window = 0;
    std::function<void(unsigned long)> m_then;
};

} // namespace sorvel::runtime
