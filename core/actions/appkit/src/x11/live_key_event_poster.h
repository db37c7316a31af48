#pragma once

#include "ordane/desktop_services.h"

#include <memory>
#include <optional>

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// Posts key strokes through XTest. Every key code is looked up before anything is posted, and what was pressed is
// released again, modifiers included, so a stroke never leaves a key held. The modifiers follow the one mapping of
// foundation/modifier_keys.h (command and control both press Control). The fn modifier has no key here, so a
// stroke that needs it is refused rather than posted as the bare key.
class LiveKeyEventPoster final : public KeyEventPosting {
public:
    explicit LiveKeyEventPoster(std::shared_ptr<x11support::DisplayConnection> connection)
        : m_connection(std::move(connection)) {}

    bool postKeyStroke(quint16 keyCode, ActionModifiers modifiers) override;

private:
    std::shared_ptr<x11support::DisplayConnection> m_connection;
    // Whether the server has XTEST, once asked.
    std::optional<bool> m_hasXTest;
};

} // namespace ordane
