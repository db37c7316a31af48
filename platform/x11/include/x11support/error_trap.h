#pragma once

typedef struct _XDisplay Display;

namespace x11support {

// Collects X protocol errors raised on `display` while it lives, instead of the default handler printing and
// exiting. Windows vanish at any moment on a live desktop, so every request about another client's window runs
// inside a trap. Nested traps are fine; the innermost one records.
class ErrorTrap {
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // Waits for the server to answer every request made so far and tells whether any of them failed.
    bool sync();
    int lastErrorCode() const { return m_errorCode; }

    // Called by the process-wide handler.
    static bool record(Display *display, int errorCode);

private:
    Display *m_display;
    ErrorTrap *m_outer;
    int m_errorCode = 0;
};

void installProcessErrorHandlers();
// Keeps the process alive when the connection of `display` breaks (Xlib would otherwise exit).
void installConnectionExitHandler(Display *display);
// Set by the I/O error handler when a connection breaks.
bool connectionBroken(Display *display);
// Drops what was recorded of `display`, once it is closed: a later connection may get the same address.
void forgetConnection(Display *display);

} // namespace x11support
