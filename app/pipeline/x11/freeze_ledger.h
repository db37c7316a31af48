#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace sorvel {

// A synchronous grab freezes its device until the grabbing client answers. Two parties may answer a frozen press:
// the GUI thread, which hands it to the recogniser, and the watchdog thread, which gives it back to its window
// when the GUI thread has not read it in time. The ledger makes sure exactly one of them answers each press; a
// press is named by its device and its server time stamp.
class FreezeLedger {
public:
    enum class Device : std::uint8_t { pointer, keyboard };

    // The GUI thread read the press. False when the watchdog gave it back already: the GUI thread must then leave
    // it alone, since the window has it.
    bool claimForHandler(Device device, unsigned long time);
    // The deadline of a press passed. True when the GUI thread has not read it: the watchdog must give it back.
    bool claimForWatchdog(Device device, unsigned long time);
    // Whether either side has answered the press already: the watchdog then need not wait for its deadline.
    bool isAnswered(Device device, unsigned long time);

    // The watchdog's alarm, a timer descriptor (-1: none). It rings at the earliest deadline of the presses the
    // watchdog waits for, and an answer that leaves none of them unanswered stops it: the watchdog thread then
    // sleeps on instead of waking at a deadline only to find the press answered.
    void setAlarm(int timerDescriptor);
    // The watchdog waits for these presses until `deadline`; the alarm is set for it unless all are answered
    // already. Returns whether the alarm is set. With `ringWhenAnswered` the answer that leaves none of them
    // unanswered rings the alarm at once instead of stopping it: the watchdog has work that waits for exactly that.
    using Press = std::pair<Device, unsigned long>;
    bool awaitUntil(const std::vector<Press> &presses, std::chrono::steady_clock::time_point deadline,
                    bool ringWhenAnswered = false);

private:
    enum class Owner : std::uint8_t { handler, watchdog };
    struct Entry {
        Device device = Device::pointer;
        unsigned long time = 0;
        Owner owner = Owner::handler;
        bool used = false;
    };
    bool claim(Device device, unsigned long time, Owner owner);
    bool answeredLocked(Device device, unsigned long time) const;
    void setAlarmLocked(std::chrono::steady_clock::time_point deadline, bool ring);

    std::mutex m_mutex;
    // The watchdog looks at a press only once its deadline has passed, so an entry must outlive every press that
    // can come within a deadline; far more than a hand can make.
    std::array<Entry, 256> m_entries{};
    std::size_t m_next = 0;
    int m_alarm = -1;
    std::vector<Press> m_awaited;
    bool m_ringWhenAnswered = false;
};

} // namespace sorvel
