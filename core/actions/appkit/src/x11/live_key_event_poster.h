#pragma once

#include "ordane/desktop_services.h"

#include <memory>
#include <optional>

class QSocketNotifier;

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// Posts key strokes through XTest. Every key code is looked up before anything is posted, and what was pressed is
// released again, modifiers included, so a stroke never leaves a key held. The modifiers follow the one mapping of
// foundation/modifier_keys.h (command and control both press Control). The fn modifier has no key here, so a
// stroke that needs it is refused rather than posted as the bare key.
//
// A stroke costs one round trip, to learn which modifier keys the user holds: the modifier map is kept between
// strokes and read again only when the keyboard extension announces a new mapping (its notifications are read as
// they arrive and again with the round trip of each stroke), and the keys go out with a flush. Without that extension
// the map is asked of the server for every stroke too.
class LiveKeyEventPoster final : public KeyEventPosting {
public:
    explicit LiveKeyEventPoster(std::shared_ptr<x11support::DisplayConnection> connection);
    ~LiveKeyEventPoster() override;
    LiveKeyEventPoster(const LiveKeyEventPoster &) = delete;
    LiveKeyEventPoster &operator=(const LiveKeyEventPoster &) = delete;

    bool postKeyStroke(quint16 keyCode, ActionModifiers modifiers) override;

private:
    struct Keyboard;

    bool prepare();
    void readKeyboardNotifications();

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    // Whether the server has XTEST, once asked.
    std::optional<bool> m_hasXTest;
    std::unique_ptr<Keyboard> m_keyboard;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace ordane
