/*
 * Keeps a ring of answered presses under one mutex, which also guards the awaited presses and the
 * timer. Both public claims go through claim(), where the first caller for a device and time stamp
 * wins; a win strikes the press off the awaited list and, if that empties it, stops or rings the
 * timer. The Locked helpers need the mutex already held, as it is not recursive.
 */
#include "freeze_ledger.h"

#include <sys/timerfd.h>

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
    return answeredLocked(device, time);
}

bool FreezeLedger::answeredLocked(Device device, unsigned long time) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry &entry) { return entry.used && entry.device == device && entry.time == time; });
}

void FreezeLedger::setAlarm(int timerDescriptor) {
    const std::lock_guard lock(m_mutex);
    m_alarm = timerDescriptor;
    m_awaited.clear();
}

bool FreezeLedger::awaitUntil(const std::vector<Press> &presses, std::chrono::steady_clock::time_point deadline,
                              bool ringWhenAnswered) {
    const std::lock_guard lock(m_mutex);
    m_awaited.clear();
    m_ringWhenAnswered = ringWhenAnswered;
    // Looking and arming happen under the lock claim() takes, so no answer can slip in between and
    // leave the alarm set for nothing.
    for (const Press &press : presses) {
        if (!answeredLocked(press.first, press.second)) {
            m_awaited.push_back(press);
        }
    }
    setAlarmLocked(deadline, !m_awaited.empty());
    return !m_awaited.empty();
}

void FreezeLedger::setAlarmLocked(std::chrono::steady_clock::time_point deadline, bool ring) {
    if (m_alarm < 0) {
        return;
    }
    // Left all zero, this disarms the timer.
    itimerspec when{};
    if (ring) {
        // The steady clock is the monotonic one; an absolute time already past rings at once.
        const auto since = deadline.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        when.it_value.tv_sec = seconds.count();
        when.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count();
        // An absolute time of exactly zero would disarm the timer instead of ringing it.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) {
            when.it_value.tv_nsec = 1;
        }
    }
    timerfd_settime(m_alarm, ring ? TFD_TIMER_ABSTIME : 0, &when, nullptr);
}

bool FreezeLedger::claim(Device device, unsigned long time, Owner owner) {
    const std::lock_guard lock(m_mutex);
    for (const auto &entry : m_entries) {
        if (entry.used && entry.device == device && entry.time == time) {
            // After the handler claims pointer press 5000, the watchdog gets false for it, but the
            // handler gets true again.
            return entry.owner == owner;
        }
    }
    // Slot 255 is followed by slot 0, so a full ring overwrites its oldest entry, and that press
    // counts as unanswered again.
    m_entries[m_next] = Entry{device, time, owner, true};
    m_next = (m_next + 1) % m_entries.size();
    const auto awaited = std::find(m_awaited.begin(), m_awaited.end(), Press{device, time});
    if (awaited != m_awaited.end()) {
        m_awaited.erase(awaited);
        if (m_awaited.empty()) {
            // Nothing the watchdog waits for is left unanswered: its alarm would only wake it for nothing, unless it
            // waits for this very moment (an absolute time already past rings at once).
            setAlarmLocked(std::chrono::steady_clock::now(), m_ringWhenAnswered);
        }
    }
    return true;
}

} // namespace sorvel
