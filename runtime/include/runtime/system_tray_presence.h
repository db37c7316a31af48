#pragma once

#include "foundation/observation.h"

#include <functional>

namespace sorvel::runtime {

// Whether the desktop shows a system tray where the program's icon can sit, followed while the program runs: a
// panel may start after the program, or stop. Observers hear of every change, on the GUI thread.
class SystemTrayPresence {
public:
    virtual ~SystemTrayPresence() = default;
    virtual bool isAvailable() const = 0;
    virtual foundation::ObservationToken observeChanges(std::function<void(bool available)> observer) = 0;
};

// The harmless default where nothing can be followed: the answer given when it was made, for good.
class FixedSystemTrayPresence final : public SystemTrayPresence {
public:
    explicit FixedSystemTrayPresence(bool available) : m_available(available) {}
    bool isAvailable() const override { return m_available; }
    foundation::ObservationToken observeChanges(std::function<void(bool)>) override { return {}; }

private:
    bool m_available;
};

} // namespace sorvel::runtime
