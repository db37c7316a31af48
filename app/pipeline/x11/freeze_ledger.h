#pragma once

#include <array>
#include <cstdint>
#include <mutex>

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

private:
    enum class Owner : std::uint8_t { handler, watchdog };
    struct Entry {
        Device device = Device::pointer;
        unsigned long time = 0;
        Owner owner = Owner::handler;
        bool used = false;
    };
    bool claim(Device device, unsigned long time, Owner owner);

    std::mutex m_mutex;
    // The watchdog looks at a press only once its deadline has passed, so an entry must outlive every press that
    // can come within a deadline; far more than a hand can make.
    std::array<Entry, 256> m_entries{};
    std::size_t m_next = 0;
};

} // namespace sorvel
