#include "freeze_ledger.h"

#include <algorithm>

namespace sorvel {

bool FreezeLedger::claimForHandler(Device device, unsigned long time) {
    return claim(device, time, Owner::handler);
}

bool FreezeLedger::claimForWatchdog(Device device, unsigned long time) {
    return claim(device, time, Owner::watchdog);
}

bool FreezeLedger::isAnswered(Device device, unsigned long time) {
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry &entry) { return entry.used && entry.device == device && entry.time == time; });
}

bool FreezeLedger::claim(Device device, unsigned long time, Owner owner) {
    const std::lock_guard lock(m_mutex);
    for (const auto &entry : m_entries) {
        if (entry.used && entry.device == device && entry.time == time) {
            return entry.owner == owner;
        }
    }
    m_entries[m_next] = Entry{device, time, owner, true};
    m_next = (m_next + 1) % m_entries.size();
    return true;
}

} // namespace sorvel
