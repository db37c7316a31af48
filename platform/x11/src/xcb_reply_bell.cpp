#include "x11support/xcb_reply_bell.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <array>
#include <cstdint>

namespace x11support {

XcbReplyBell::XcbReplyBell(const QByteArray &displayName, unsigned int atom) : m_atom(atom) {
    XcbConnection bell = connectXcb(displayName);
    if (!bell) {
        return;
    }
    xcb_connection_t *connection = bell.get();
    const xcb_window_t window = xcb_generate_id(connection);
    // Never mapped, and it takes no input: it only hears of its own property.
    const std::array<std::uint32_t, 2> values{1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    const auto created = xcb_create_window_checked(connection, XCB_COPY_FROM_PARENT, window,
                                                   xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, -1,
                                                   -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                                                   XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
    const XcbReply<xcb_generic_error_t> failure(xcb_request_check(connection, created));
    if (failure || xcb_connection_has_error(connection)) {
        return;
    }
    m_connection = std::move(bell);
    m_window = window;
}

bool XcbReplyBell::ringAfter(xcb_connection_t *reads) {
    if (!m_connection) {
        return false;
    }
    const std::uint32_t anything = 0;
    xcb_change_property(reads, XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_CARDINAL, 32, 1, &anything);
    xcb_flush(reads);
    // A reading connection that failed sent nothing, the bell's change with it: its notice would never come.
    if (xcb_connection_has_error(reads)) {
        return false;
    }
    // Each batch waits for its own notice, and the notices come in the order of the batches: none is ever left over
    // for the next batch to take for its own.
    for (;;) {
        const XcbReply<xcb_generic_event_t> event(xcb_wait_for_event(m_connection.get()));
        if (!event) {
            m_connection.reset();
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            continue;
        }
        const auto *notice = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
        if (notice->window == m_window && notice->atom == m_atom) {
            return true;
        }
    }
}

} // namespace x11support
