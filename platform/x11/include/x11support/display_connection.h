#pragma once

#include <QByteArray>

#include <memory>

typedef struct _XDisplay Display;

namespace x11support {

// One Xlib connection, owned. Opening installs process-wide error handlers (once) that record errors instead of
// ending the process: a protocol error is collected by ErrorTrap, and a lost connection is reported through
// isBroken() so the owner can stop cleanly.
class DisplayConnection {
public:
    // Opens the display named by `name`, or $DISPLAY when empty. Returns null when no server answers.
    static std::unique_ptr<DisplayConnection> open(const QByteArray &name = {});
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection &) = delete;
    DisplayConnection &operator=(const DisplayConnection &) = delete;

    Display *display() const { return m_display; }
    unsigned long rootWindow() const;
    int screenNumber() const;
    // The file descriptor to watch for incoming events.
    int fileDescriptor() const;
    // True once the server connection was lost; every later call on the display is then pointless.
    bool isBroken() const;
    // Sends queued requests without waiting.
    void flush() const;

private:
    explicit DisplayConnection(Display *display);
    Display *m_display;
};

} // namespace x11support
