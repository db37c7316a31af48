#pragma once

#include "foundation/modifier_keys.h"
#include "foundation/scheduler.h"

#include <optional>

namespace foundation {

// The modifier keys the desktop last said were held, and when it said so. Every pointer event the program reads
// carries them for free, while asking the desktop outright costs a round trip: whoever needs to know soon after
// such an event (the key poster, right after the release that ended a gesture) takes the report instead, and asks
// only when none is recent enough to stand for the present.
class ObservedModifierKeys {
public:
    // `clock` must outlive this.
    explicit ObservedModifierKeys(const Scheduler &clock) : m_clock(clock) {}

    void observe(ModifierKeySet held) { m_latest = Observation{held, m_clock.now()}; }
    // The keys of the latest report, when it is no older than `maximumAge`; nothing otherwise.
    std::optional<ModifierKeySet> heldWithin(Duration maximumAge) const {
        if (!m_latest || m_clock.now() - m_latest->at > maximumAge) {
            return std::nullopt;
        }
        return m_latest->held;
    }

private:
    struct Observation {
        ModifierKeySet held;
        MonotonicTime at;
    };
    const Scheduler &m_clock;
    std::optional<Observation> m_latest;
};

} // namespace foundation
