#include "x11support/clipboard_reader.h"

#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace x11support {

namespace {

using Clock = std::chrono::steady_clock;

// One property of the hidden window as the server describes it before any of its content is fetched.
struct PropertyShape {
    Atom type = None;
    int format = 0;
    qint64 size = 0;
};

// One read: a hidden window of a connection of its own, which the owner of the selection writes to.
class SelectionTransfer {
public:
    SelectionTransfer(DisplayConnection &connection, Clock::time_point deadline)
        : m_connection(connection), m_display(connection.display()), m_deadline(deadline) {
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_incremental = XInternAtom(m_display, "INCR", False);
        m_property = XInternAtom(m_display, "SORVEL_CLIPBOARD_READ", False);
        // Never mapped: it only receives the selection's content. Property changes tell how an incremental
        // transfer goes on.
        m_window = XCreateSimpleWindow(m_display, connection.rootWindow(), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
    }

    ~SelectionTransfer() {
        // Destroying the window drops whatever it still holds without asking the owner for more: deleting an
        // unread chunk instead would invite the next one.
        if (!m_connection.isBroken()) {
            XDestroyWindow(m_display, m_window);
            XFlush(m_display);
        }
    }

    ClipboardRead run(const QByteArray &targetName, qint64 maximumBytes) {
        if (XGetSelectionOwner(m_display, m_clipboard) == None) {
            return {};
        }
        const Atom target = XInternAtom(m_display, targetName.constData(), False);
        XConvertSelection(m_display, m_clipboard, target, m_property, m_window, CurrentTime);
        XFlush(m_display);
        XEvent event;
        const bool answered = waitFor(event, [&](const XEvent &candidate) {
            return candidate.type == SelectionNotify && candidate.xselection.requestor == m_window &&
                   candidate.xselection.selection == m_clipboard;
        });
        if (!answered || event.xselection.property == None) {
            return {};
        }
        const auto shape = describe();
        if (shape.type == None) {
            return {};
        }
        if (shape.type == m_incremental) {
            return readIncrementally(maximumBytes);
        }
        if (shape.size > maximumBytes) {
            XDeleteProperty(m_display, m_window, m_property);
            return {ClipboardRead::Outcome::tooLarge, {}, 0};
        }
        if (shape.format != 8) {
            XDeleteProperty(m_display, m_window, m_property);
            return {};
        }
        const auto bytes = fetch(shape.size);
        return {ClipboardRead::Outcome::content, bytes, bytes.size()};
    }

private:
    ClipboardRead readIncrementally(qint64 maximumBytes) {
        // The owner's announcement is a lower bound of the size: past the bound nothing is asked for at all.
        if (announcedSize() > maximumBytes) {
            return {ClipboardRead::Outcome::tooLarge, {}, 0};
        }
        // Deleting the announcement asks for the first chunk; deleting each chunk once read asks for the next,
        // until an empty one ends the transfer.
        XDeleteProperty(m_display, m_window, m_property);
        XFlush(m_display);
        QByteArray content;
        for (;;) {
            XEvent event;
            const bool written = waitFor(event, [&](const XEvent &candidate) {
                return candidate.type == PropertyNotify && candidate.xproperty.window == m_window &&
                       candidate.xproperty.atom == m_property && candidate.xproperty.state == PropertyNewValue;
            });
            if (!written) {
                return {ClipboardRead::Outcome::absent, {}, content.size()};
            }
            const auto shape = describe();
            if (shape.size == 0) {
                XDeleteProperty(m_display, m_window, m_property);
                XFlush(m_display);
                if (shape.type == None || shape.format == 8) {
                    return {ClipboardRead::Outcome::content, content, content.size()};
                }
                return {ClipboardRead::Outcome::absent, {}, content.size()};
            }
            if (content.size() + shape.size > maximumBytes) {
                return {ClipboardRead::Outcome::tooLarge, {}, content.size()};
            }
            if (shape.format != 8) {
                return {ClipboardRead::Outcome::absent, {}, content.size()};
            }
            content.append(fetch(shape.size));
            XFlush(m_display);
        }
    }

    // The property's type, format and size in bytes, from a request that asks for none of its content.
    PropertyShape describe() {
        PropertyShape shape;
        unsigned long items = 0;
        unsigned long bytesAfter = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, m_window, m_property, 0, 0, False, AnyPropertyType, &shape.type,
                               &shape.format, &items, &bytesAfter, &data) != Success) {
            return {};
        }
        if (data) {
            XFree(data);
        }
        shape.size = static_cast<qint64>(bytesAfter);
        return shape;
    }

    qint64 announcedSize() {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long bytesAfter = 0;
        unsigned char *data = nullptr;
        qint64 size = 0;
        if (XGetWindowProperty(m_display, m_window, m_property, 0, 1, False, m_incremental, &type, &format, &items,
                               &bytesAfter, &data) == Success &&
            data) {
            // Format 32 items come as longs, whatever their size on the wire.
            if (format == 32 && items == 1) {
                size = static_cast<qint64>(*reinterpret_cast<unsigned long *>(data) & 0xffffffffUL);
            }
            XFree(data);
        }
        return size;
    }

    // Fetches the whole property, already known to be `size` bytes of format 8, and deletes it.
    QByteArray fetch(qint64 size) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long bytesAfter = 0;
        unsigned char *data = nullptr;
        QByteArray bytes;
        if (XGetWindowProperty(m_display, m_window, m_property, 0, static_cast<long>((size + 3) / 4), True,
                               AnyPropertyType, &type, &format, &items, &bytesAfter, &data) == Success &&
            data) {
            if (format == 8) {
                bytes = QByteArray(reinterpret_cast<const char *>(data),
                                   static_cast<qsizetype>(std::min<qint64>(items, size)));
            }
            XFree(data);
        }
        return bytes;
    }

    // Takes events until one matches or the deadline passes. Events of other kinds are dropped: the connection
    // serves this read only.
    bool waitFor(XEvent &event, const std::function<bool(const XEvent &)> &matches) {
        for (;;) {
            while (XPending(m_display) > 0) {
                XNextEvent(m_display, &event);
                if (matches(event)) {
                    return true;
                }
            }
            if (m_connection.isBroken()) {
                return false;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd descriptor{m_connection.fileDescriptor(), POLLIN, 0};
            if (poll(&descriptor, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                return false;
            }
        }
    }

    DisplayConnection &m_connection;
    Display *m_display;
    Clock::time_point m_deadline;
    Atom m_clipboard = None;
    Atom m_incremental = None;
    Atom m_property = None;
    Window m_window = None;
};

} // namespace

ClipboardRead readClipboard(const QByteArray &target, qint64 maximumBytes, const ClipboardReadOptions &options) {
    const auto deadline = options.deadline.value_or(Clock::now() + options.timeLimit);
    if (Clock::now() >= deadline) {
        return {};
    }
    const auto connection = DisplayConnection::open(options.displayName);
    if (!connection) {
        return {};
    }
    // Another client's misbehaviour (a window gone, a property of the wrong kind) must not reach the default
    // handler; a failed request only ends this read.
    ErrorTrap trap(connection->display());
    SelectionTransfer transfer(*connection, deadline);
    return transfer.run(target, maximumBytes);
}

} // namespace x11support
