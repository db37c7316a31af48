#include "shell/x11/selection_owner_events.h"

#include <QClipboard>
#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace sorvel::shell {

namespace {

QNativeInterface::QX11Application *qtX11() {
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

std::optional<unsigned long> stopSelectionOwnerEvents() {
    auto *x11 = qtX11();
    if (!x11) {
        return std::nullopt;
    }
    Display *display = x11->display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        return std::nullopt;
    }
    // Qt's clipboard asks for the notices as it is made, which asking for it makes sure of.
    QGuiApplication::clipboard();
    // Qt does not name the window it asked for them on, but the server tells which windows a connection made: their
    // ids lie in the range it gave that connection. Only Qt's own windows are touched, and a window that took no
    // notices is left as it was.
    const xcb_setup_t *setup = xcb_get_setup(x11->connection());
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<unsigned long> qtWindow;
    for (unsigned int index = 0; index < count; ++index) {
        const Window window = children[index];
        if ((window & ~static_cast<Window>(setup->resource_id_mask)) != setup->resource_id_base) {
            continue;
        }
        // A mask of nothing replaces what Qt asked for on that window and selection.
        XFixesSelectSelectionInput(display, window, XA_PRIMARY, 0);
        XFixesSelectSelectionInput(display, window, clipboard, 0);
        qtWindow = qtWindow.value_or(window);
    }
    if (children) {
        XFree(children);
    }
    // In effect once this returns: a selection taken after it brings no notice.
    XSync(display, False);
    return qtWindow;
}

bool refreshSelectionFormats(unsigned long qtWindow) {
    auto *x11 = qtX11();
    if (!x11) {
        return false;
    }
    Display *display = x11->display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        return false;
    }
    xcb_connection_t *connection = x11->connection();
    for (const Atom selection : {static_cast<Atom>(XA_PRIMARY), XInternAtom(display, "CLIPBOARD", False)}) {
        // The notice in its wire form. No owner, and a selection time later than any: Qt forgets the formats of
        // another program's selection, but keeps a selection it owns itself (the server's word on that, a
        // SelectionClear, still reaches it). No event time: Qt's own clock is left as its input set it.
        std::array<char, 32> notice{};
        const auto put = [&notice](std::size_t offset, std::uint32_t value) {
            std::memcpy(notice.data() + offset, &value, sizeof value);
        };
        notice[0] = static_cast<char>(eventBase + XFixesSelectionNotify);
        notice[1] = static_cast<char>(XFixesSetSelectionOwnerNotify);
        put(4, static_cast<std::uint32_t>(qtWindow));
        put(8, 0);
        put(12, static_cast<std::uint32_t>(selection));
        put(16, 0);
        put(20, 0xffffffffU);
        // To a window of Qt's connection with no event mask: the server hands the notice to that connection.
        xcb_send_event(connection, 0, static_cast<xcb_window_t>(qtWindow), XCB_EVENT_MASK_NO_EVENT, notice.data());
    }
    xcb_flush(connection);
    return true;
}

} // namespace sorvel::shell
