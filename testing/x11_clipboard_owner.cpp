/*
 * Owns the CLIPBOARD selection from a thread with an X connection of its own and answers requests
 * for one target. The constructor starts the thread and waits for word on the ownership; the
 * thread then turns between the X queue and a short poll until the destructor sets the stop flag
 * and joins it. A request is ignored, answered with the whole content in one property, or answered
 * with an INCR announcement. In the last case each deletion of the property by the requestor
 * brings the next chunk, and the state of that transfer lives in m_incremental between events.
 */
#include "testing/x11_clipboard_owner.h"

#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include <poll.h>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testing_support {

// A negative announcedSize announces the real size of the content; any other value is announced as
// given, whatever is sent afterwards.
X11ClipboardOwner::X11ClipboardOwner(QByteArray target, QByteArray content, Offer offer, qint64 announcedSize,
                                     qint64 chunkSize)
    : m_target(std::move(target)), m_content(std::move(content)), m_offer(offer),
      m_announcedSize(announcedSize < 0 ? m_content.size() : announcedSize), m_chunkSize(chunkSize) {
    auto owning = m_owning.get_future();
    m_thread = std::thread([this] { serve(); });
    m_owns = owning.get();
}

X11ClipboardOwner::~X11ClipboardOwner() {
    m_stop = true;
    m_thread.join();
}

void X11ClipboardOwner::serve() {
    const auto connection = x11support::DisplayConnection::open();
    if (!connection) {
        m_owning.set_value(false);
        return;
    }
    Display *display = connection->display();
    const Window window = XCreateSimpleWindow(display, connection->rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    // XSetSelectionOwner reports no refusal, so the owner is read back. That round trip also means
    // the server has handled the claim before the constructor returns.
    m_owning.set_value(XGetSelectionOwner(display, clipboard) == window);
    // Waits on the connection in short turns only to notice the end of the test.
    while (!m_stop && !connection->isBroken()) {
        // Events already read into Xlib's queue would not wake poll, so the queue is emptied
        // before each wait.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                answer(display, event);
            } else if (event.type == PropertyNotify && m_incremental &&
                       event.xproperty.window == m_incremental->requestor &&
                       event.xproperty.atom == m_incremental->property && event.xproperty.state == PropertyDelete) {
                writeChunk(display);
            }
        }
        pollfd descriptor{connection->fileDescriptor(), POLLIN, 0};
        poll(&descriptor, 1, 20);
    }
    x11support::ErrorTrap trap(display);
    XDestroyWindow(display, window);
}

void X11ClipboardOwner::answer(Display *display, const XEvent &event) {
    const auto &request = event.xselectionrequest;
    if (m_offer == Offer::never) {
        // The requestor gets no refusal either, so it is left waiting until it gives up by itself.
        return;
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None tells the requestor that the conversion was refused. It stays so for any target but the
    // offered one, and for a request that names no property.
    reply.xselection.property = None;
    // The requestor may be gone by now.
    x11support::ErrorTrap trap(display);
    const Atom target = XInternAtom(display, m_target.constData(), False);
    if (request.target == target && request.property != None) {
        if (m_offer == Offer::property) {
            XChangeProperty(display, request.requestor, request.property, target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(m_content.constData()),
                            static_cast<int>(m_content.size()));
            m_sent += m_content.size();
        } else {
            // Each deletion of the property by the requestor asks for the next chunk.
            XSelectInput(display, request.requestor, PropertyChangeMask);
            // For format 32 Xlib reads an array of long, even where long has 64 bits.
            const long announced = static_cast<long>(m_announcedSize);
            XChangeProperty(display, request.requestor, request.property, XInternAtom(display, "INCR", False), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(&announced), 1);
            // One transfer is tracked at a time: a new request takes the place of an unfinished
            // one.
            m_incremental = Incremental{request.requestor, request.property, 0, false};
        }
        reply.xselection.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

void X11ClipboardOwner::writeChunk(Display *display) {
    if (m_incremental->finished) {
        m_incremental.reset();
        return;
    }
    // With 10 bytes of content and chunks of 4, the sizes are 4, 4, 2 and 0. The deletion of the
    // empty chunk then finds finished set and clears the transfer.
    const qint64 size = std::min(m_chunkSize, m_content.size() - m_incremental->offset);
    x11support::ErrorTrap trap(display);
    XChangeProperty(display, m_incremental->requestor, m_incremental->property,
                    XInternAtom(display, m_target.constData(), False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(m_content.constData() + m_incremental->offset),
                    static_cast<int>(size));
    XFlush(display);
    m_incremental->offset += size;
    // The empty chunk ends the transfer.
    m_incremental->finished = size == 0;
    m_sent += size;
}

QByteArray clipboardContentOf(qint64 size) {
    QByteArray content(size, 'x');
    // The marks tie the content to its position: index 0 holds 'a', index 997 holds 'j' (997 % 26
    // is 9) and index 1994 holds 's'.
    for (qint64 index = 0; index < size; index += 997) {
        content[index] = static_cast<char>('a' + index % 26);
    }
    return content;
}

} // namespace testing_support
