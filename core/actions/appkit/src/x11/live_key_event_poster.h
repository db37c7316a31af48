#pragma once

#include "ordane/desktop_services.h"

#include "foundation/observed_modifier_keys.h"

#include <chrono>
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
// A stroke costs at most one round trip, to learn which modifier keys the user holds, and none when a pointer event
// read just before (the release that ended the gesture) said that none is held: `observedModifiers`, when given,
// holds what the latest such event said. The modifier map is kept between strokes and read again only when the
// keyboard extension announces a new mapping (its notifications are read as they arrive and again before each
// stroke), and the keys go out with a flush. Without that extension the map is asked of the server for every stroke
// too.
class LiveKeyEventPoster final : public KeyEventPosting {
public:
    // How old a report of the held modifiers may be and still stand for the present. The gesture's key follows its
    // release within the same turn of the event loop; a report older than this is from a gesture whose key waited
    // (for its window to take the focus, say), and the server is asked again.
    static constexpr std::chrono::milliseconds observationTrustedFor{100};

    explicit LiveKeyEventPoster(std::shared_ptr<x11support::DisplayConnection> connection,
                                std::shared_ptr<const foundation::ObservedModifierKeys> observedModifiers = nullptr);
    ~LiveKeyEventPoster() override;
    LiveKeyEventPoster(const LiveKeyEventPoster &) = delete;
    LiveKeyEventPoster &operator=(const LiveKeyEventPoster &) = delete;

    bool postKeyStroke(quint16 keyCode, ActionModifiers modifiers) override;
    void waitUntilTaken() override;

private:
    struct Keyboard;

    bool prepare();
    void readKeyboardNotifications();

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    std::shared_ptr<const foundation::ObservedModifierKeys> m_observedModifiers;
    // Whether the server has XTEST, once asked.
    std::optional<bool> m_hasXTest;
    std::unique_ptr<Keyboard> m_keyboard;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace ordane
