#pragma once

#include "freeze_ledger.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

typedef struct _XDisplay Display;

namespace x11support {
class DisplayConnection;
}

namespace sorvel {

// Keeps a stuck GUI thread from freezing the user's pointer or keyboard.
//
// The event source's grab is synchronous: the X server freezes the device at a right press until the source
// answers from the GUI thread. Should the GUI thread be busy elsewhere, the desktop would stop responding. The
// watchdog runs on a thread of its own with its own connection, on which it follows XInput2 raw presses (the
// server sends those to every listener, grabbed or not). When a press it saw has not been claimed by the GUI
// thread within the deadline, it claims it in the shared ledger and replays it on the source's connection (Xlib is
// thread-safe: DisplayConnection initialises Xlib threads before opening), so the press reaches its window as if
// nothing had caught it. Replaying with the press's own time stamp makes the request a no-op whenever that press
// is no longer frozen, so a late or redundant answer can never touch a later grab.
class GrabWatchdog {
public:
    // `grabDisplay`: the source's connection, which holds the grabs. `afterReplay` runs on the watchdog thread after
    // each replay; it must only queue work for the GUI thread.
    GrabWatchdog(Display *grabDisplay, std::shared_ptr<FreezeLedger> ledger, std::chrono::milliseconds deadline,
                 std::function<void()> afterReplay);
    ~GrabWatchdog();
    GrabWatchdog(const GrabWatchdog &) = delete;
    GrabWatchdog &operator=(const GrabWatchdog &) = delete;

    // Opens the watchdog's own connection and starts the thread. False when the display or XInput 2.2 is missing.
    bool start(const QByteArray &displayName);
    void stop();
    // Ends the thread and leaves the connection as it is: for a process that is about to end because the display
    // went away, where closing a dead connection could block.
    void stopThread();

    // Also watches presses of this key (an X key code; 0: none), while the source grabs it. Called on the source's
    // thread, which selects the raw key events itself so that the watchdog thread sleeps on.
    void watchKey(unsigned int keycode);

private:
    void run();
    void wake();

    Display *m_grabDisplay;
    std::shared_ptr<FreezeLedger> m_ledger;
    std::chrono::milliseconds m_deadline;
    std::function<void()> m_afterReplay;

    std::unique_ptr<x11support::DisplayConnection> m_connection;
    int m_xiOpcode = 0;
    int m_wakePipe[2] = {-1, -1};
    // Rings at the deadline of the presses waited for; the ledger stops it once they are answered. -1: none, and
    // the thread then wakes at each deadline itself.
    int m_alarm = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<unsigned int> m_watchedKey{0};
    // The thread is about to wait, or waits, in poll().
    std::atomic<bool> m_sleeping{false};
};

} // namespace sorvel
