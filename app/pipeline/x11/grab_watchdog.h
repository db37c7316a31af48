#pragma once

#include "freeze_ledger.h"
#include "x11support/xcb_connection.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _XDisplay Display;

namespace x11support {
class DisplayConnection;
}

namespace sorvel {

// Keeps the program from holding the user's pointer or keyboard.
//
// The event source's grabs are synchronous: the X server freezes the device at a right press (or, during a stroke,
// an Escape press) until the source answers from the GUI thread. Should the GUI thread be busy elsewhere, the
// desktop would stop responding. The watchdog runs on a thread of its own with its own connection, on which it
// follows XInput2 raw presses (the server sends those to every listener, grabbed or not). When a press it saw has
// not been claimed by the GUI thread within the deadline, it claims it in the shared ledger and replays it on the
// connection that holds the grab (Xlib is thread-safe: DisplayConnection initialises Xlib threads before opening),
// so the press reaches its window as if nothing had caught it. Replaying with the press's own time stamp makes the
// request a no-op whenever that press is no longer frozen, so a late or redundant answer can never touch a later
// grab.
//
// It also checks the server's word against the grabs' purpose. A grab that a press began ends with its release;
// so when a physical device lets go of a button, the watchdog asks the server whether anyone still holds the
// pointer or the keyboard while no device holds a button, or the grabbed key. It asks without taking anything: a
// grab on a window that is not mapped is refused, and the refusal says whether another client holds the device
// already. Such a grab may well be another program's (a menu holds the pointer between clicks), so the watchdog
// only reports it, and the source ends a kept press of its own whose release never came. Presses still waiting for
// an answer are answered first: the grab they froze is no stale one. Nothing runs while the input is idle.
//
// It checks only around the program's own grabs: from a right press (or a press of the grabbed key) that it reads,
// while the source holds a kept press (it then watches the key), and for `linger` after the later of the two; the
// source learns of its presses after this thread does, and acts on a report only once it has read everything sent
// before it. Outside that time the releases are not even selected, so another program's clicks and keys cost no
// round trip and no report (a window manager holds the pointer for a moment at every click on a window it manages,
// which would look like a grab left behind). The wheel's buttons (4 to 7) are never checked: a notch presses and
// releases at once and ends nobody's grab.
class GrabWatchdog {
public:
    // What a check found: at `time` (the server's time of the last release seen) no physical device held a button
    // while the pointer was grabbed (`pointer`), or held the grabbed key while the keyboard was (`keyboard`).
    struct StaleGrab {
        unsigned long time = 0;
        bool pointer = false;
        bool keyboard = false;
    };

    struct Setup {
        // The source's connections: one holds the right button's grab, the other the key's. Apart, because the
        // server weighs an answer's time stamp against the newest grab its client holds on any device: a key
        // grabbed after a press would make it ignore the press's answer, and the pointer would stay frozen.
        Display *pointerGrabs = nullptr;
        Display *keyGrabs = nullptr;
        // The X key code the source grabs during a stroke (Escape); 0: none.
        unsigned int grabbedKey = 0;
        // How long a press may stay frozen unanswered before it is given back.
        std::chrono::milliseconds deadline{400};
        // Runs on the watchdog thread after each replay; it must only queue work for the GUI thread.
        std::function<void()> afterReplay;
        // Runs on the watchdog thread when a check finds a grab held for nothing; it must only queue work for the
        // GUI thread.
        std::function<void(StaleGrab)> staleGrabFound;
        // How long after a press of its own or the end of a kept press the watchdog still checks releases. Longer
        // than a deadline, so that it covers the time the source takes to read and answer a press.
        std::chrono::milliseconds linger{2000};
    };

    GrabWatchdog(Setup setup, std::shared_ptr<FreezeLedger> ledger);
    ~GrabWatchdog();
    GrabWatchdog(const GrabWatchdog &) = delete;
    GrabWatchdog &operator=(const GrabWatchdog &) = delete;

    // Opens the watchdog's own connections and starts the thread. False when the display or XInput 2.1 is missing.
    bool start(const QByteArray &displayName);
    void stop();
    // Ends the thread and leaves the connection as it is: for a process that is about to end because the display
    // went away, where closing a dead connection could block.
    void stopThread();

    // Also watches presses of the grabbed key while the source grabs it, which it does while a kept press holds the
    // pointer: meanwhile every release is checked, and for `linger` after. Called on the source's thread, which
    // selects the raw events itself so that the watchdog thread sleeps on.
    void watchKey(bool watched);

    // How many times the watchdog has asked the server about the grabs, for tests that wait for a check.
    std::uint64_t checkCount() const { return m_checks; }
    // The round trips those checks have waited for to learn whether the pointer and the keyboard are held: each one
    // a wake-up of the watchdog's thread at a release around a stroke.
    std::uint64_t checkRoundTrips() const { return m_checkRoundTrips; }

private:
    void run();
    void wake();
    // Selects the raw events the thread reads: key presses while the key is watched, releases while `releases` or
    // the key is watched. Either thread calls it, holding m_selection.
    void selectRawEvents(bool releases);
    // Asks the server about the grabs, as of the release at `time`.
    void check(unsigned long time);
    struct HeldByAnotherClient {
        bool pointer = false;
        bool keyboard = false;
    };
    // Whether a client other than the watchdog's holds the pointer and the keyboard, asked without taking either.
    HeldByAnotherClient heldByAnotherClient();
    struct HeldInput {
        bool anyButton = false;
        bool grabbedKey = false;
    };
    // What the physical devices hold: a frozen master device holds its own state back, they never do.
    HeldInput physicalInput();

    Setup m_setup;
    std::shared_ptr<FreezeLedger> m_ledger;

    std::unique_ptr<x11support::DisplayConnection> m_connection;
    int m_xiOpcode = 0;
    // The checks' connections, used on the watchdog thread alone: one asks about the grabs, on a window of its own
    // that is never mapped (grabs asked on it are refused, which is the point), with both questions in one round
    // trip; the other reads the devices' state through the input extension when a grab is held.
    x11support::XcbConnection m_grabQuestions;
    unsigned int m_probeWindow = 0;
    std::unique_ptr<x11support::DisplayConnection> m_probeConnection;
    int m_wakePipe[2] = {-1, -1};
    // Rings at the deadline of the presses waited for; the ledger stops it once they are answered. -1: none, and
    // the thread then wakes at each deadline itself.
    int m_alarm = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_keyWatched{false};
    // When the key was last unwatched, on the steady clock: the watchdog checks releases for `linger` after.
    std::atomic<std::chrono::steady_clock::rep> m_unwatchedAt{0};
    // What the watchdog's connection selects, changed by both threads under the mutex.
    std::mutex m_selection;
    bool m_selectionMade = false;
    bool m_keysSelected = false;
    bool m_releasesSelected = false;
    // The thread is about to wait, or waits, in poll().
    std::atomic<bool> m_sleeping{false};
    std::atomic<std::uint64_t> m_checks{0};
    std::atomic<std::uint64_t> m_checkRoundTrips{0};
};

} // namespace sorvel
