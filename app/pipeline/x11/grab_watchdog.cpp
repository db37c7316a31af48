#include "grab_watchdog.h"

#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

// Qt headers come before Xlib's: Xlib defines macros (None, Bool, CursorShape, ...) that break them.
#include <QtDebug>

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvel {

namespace {

constexpr unsigned int rightButton = 3;

// The logical buttons of the wheel, up, down, left and right.
constexpr unsigned int firstWheelButton = 4;
constexpr unsigned int lastWheelButton = 7;

// Server times are 32-bit milliseconds that wrap around.
bool isLater(unsigned long time, unsigned long than) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) - static_cast<std::uint32_t>(than)) > 0;
}

} // namespace

GrabWatchdog::GrabWatchdog(Setup setup, std::shared_ptr<FreezeLedger> ledger)
    : m_setup(std::move(setup)), m_ledger(std::move(ledger)) {}

GrabWatchdog::~GrabWatchdog() {
    stop();
}

bool GrabWatchdog::start(const QByteArray &displayName) {
    stop();
    m_connection = x11support::DisplayConnection::open(displayName);
    if (!m_connection) {
        return false;
    }
    Display *display = m_connection->display();
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    // Raw events reach every listener regardless of grabs only from XInput 2.1 on.
    if (!XQueryExtension(display, "XInputExtension", &m_xiOpcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
        m_connection.reset();
        return false;
    }
    if (pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_connection.reset();
        return false;
    }
    // The checks' round trips go on a connection of their own: the GUI thread selects events on the other one, and
    // must never wait for a reply meant for this thread.
    m_probeConnection = x11support::DisplayConnection::open(displayName);
    m_grabQuestions = x11support::connectXcb(displayName);
    if (m_grabQuestions) {
        xcb_connection_t *connection = m_grabQuestions.get();
        m_probeWindow = xcb_generate_id(connection);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_probeWindow,
                          xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        xcb_flush(connection);
    }
    m_selectionMade = false;
    selectRawEvents(false);
    m_alarm = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    m_ledger->setAlarm(m_alarm);
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void GrabWatchdog::stop() {
    stopThread();
    if (m_alarm >= 0) {
        // The GUI thread stops the alarm through the ledger: it must not find a descriptor closed or reused.
        m_ledger->setAlarm(-1);
        close(m_alarm);
        m_alarm = -1;
    }
    for (int &fd : m_wakePipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
    m_probeWindow = 0;
    m_grabQuestions.reset();
    m_probeConnection.reset();
    m_connection.reset();
}

void GrabWatchdog::stopThread() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_stopping = true;
        wake();
        m_thread.join();
    }
}

void GrabWatchdog::watchKey(bool watched) {
    if (!watched && m_keyWatched) {
        // Set first: the thread must not find the key unwatched while the time after it has not yet begun.
        m_unwatchedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    }
    if (m_keyWatched.exchange(watched) == watched || !m_connection || m_connection->isBroken()) {
        return;
    }
    // A select has no reply, so making it here (Xlib threads are initialised) needs nothing from the watchdog
    // thread: waking it for this twice per stroke cost more than the rest of its work. Its key test reads
    // m_keyWatched, so raw presses of a key no longer watched that are still on their way are ignored. The releases
    // stay selected when the key is let go: the thread stops them itself once the time after the grab is over.
    Display *display = m_connection->display();
    {
        const std::lock_guard lock(m_selection);
        selectRawEvents(watched || m_releasesSelected);
    }
    // Flushing reads whatever has arrived into Xlib's queue, where the watchdog's poll cannot see it. Only a thread
    // on its way to sleep needs the nudge: one that is still taking events takes those too, and then looks again
    // before it sleeps.
    if (m_sleeping && XEventsQueued(display, QueuedAlready) > 0) {
        wake();
    }
}

void GrabWatchdog::selectRawEvents(bool releases) {
    const bool keys = m_keyWatched && m_setup.grabbedKey != 0;
    releases = releases || m_keyWatched;
    if (m_selectionMade && keys == m_keysSelected && releases == m_releasesSelected) {
        return;
    }
    m_selectionMade = true;
    m_keysSelected = keys;
    m_releasesSelected = releases;
    Display *display = m_connection->display();
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> masters{};
    XISetMask(masters.data(), XI_RawButtonPress);
    if (keys) {
        XISetMask(masters.data(), XI_RawKeyPress);
    }
    // Releases as each physical device reports them: a frozen master device holds its own back until it thaws,
    // and a release held back behind a grab nobody answers would never come. The masters' copies come too; one
    // of them stands in for a physical release that came before the releases were selected.
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> devices{};
    if (releases) {
        XISetMask(devices.data(), XI_RawButtonRelease);
    }
    std::array<XIEventMask, 2> masks{{{XIAllMasterDevices, static_cast<int>(masters.size()), masters.data()},
                                      {XIAllDevices, static_cast<int>(devices.size()), devices.data()}}};
    XISelectEvents(display, DefaultRootWindow(display), masks.data(), static_cast<int>(masks.size()));
    XFlush(display);
}

void GrabWatchdog::wake() {
    if (m_wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(m_wakePipe[1], &byte, 1);
    }
}

void GrabWatchdog::run() {
    using Clock = std::chrono::steady_clock;
    struct Pending {
        FreezeLedger::Device device;
        unsigned long time;
        Clock::time_point deadline;
    };

    // Named, so that profiles and the process benchmark can tell its wake-ups from the GUI thread's.
    pthread_setname_np(pthread_self(), "sorvel-watchdog");
    Display *display = m_connection->display();
    std::vector<Pending> pending;
    bool alarmSet = false;
    // The latest release of a physical device, whose check waits until no press awaits its answer.
    std::optional<unsigned long> checkAfter;

    // The physical buttons that act as the right button under the current pointer mapping: raw events carry the
    // physical number, the grab the logical one.
    std::array<unsigned char, 256> mapping{};
    const int mapped = XGetPointerMapping(display, mapping.data(), static_cast<int>(mapping.size()));
    auto logicalButton = [&](int physical) {
        return physical >= 1 && physical <= mapped
                   ? static_cast<unsigned int>(mapping[static_cast<std::size_t>(physical - 1)])
                   : static_cast<unsigned int>(physical);
    };
    // Until when the releases are checked after the last press of the program's own that this thread waited for.
    Clock::time_point pressesLinger{};
    // The latest release taken for a check: a master's copy of a physical device's release comes as well.
    std::optional<unsigned long> lastRelease;
    // Whether a release read now may end a grab of the program's (or reveal one left behind).
    auto aroundOwnGrabs = [&](Clock::time_point now) {
        const Clock::time_point unwatched{Clock::duration(m_unwatchedAt.load())};
        return !pending.empty() || m_keyWatched || now < pressesLinger || now < unwatched + m_setup.linger;
    };

    while (!m_stopping && !m_connection->isBroken()) {
        // Presses answered since the last wake-up no longer count as waiting: the releases read now are weighed
        // without them.
        std::erase_if(pending, [this](const Pending &press) { return m_ledger->isAnswered(press.device, press.time); });
        // The socket is read once per wake-up: XPending after each event would ask it again, to find nothing.
        const bool anything = XEventsQueued(display, QueuedAlready) > 0 || XPending(display) > 0;
        const auto readAt = Clock::now();
        while (anything && !m_connection->isBroken() && XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != GenericEvent || event.xcookie.extension != m_xiOpcode ||
                !XGetEventData(display, &event.xcookie)) {
                continue;
            }
            const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
            if (event.xcookie.evtype == XI_RawButtonPress && logicalButton(raw->detail) == rightButton) {
                pending.push_back({FreezeLedger::Device::pointer, raw->time, readAt + m_setup.deadline});
                pressesLinger = readAt + m_setup.linger;
            } else if (event.xcookie.evtype == XI_RawKeyPress && m_keyWatched && m_setup.grabbedKey != 0 &&
                       static_cast<unsigned int>(raw->detail) == m_setup.grabbedKey) {
                pending.push_back({FreezeLedger::Device::keyboard, raw->time, readAt + m_setup.deadline});
                pressesLinger = readAt + m_setup.linger;
            } else if (event.xcookie.evtype == XI_RawButtonRelease && aroundOwnGrabs(readAt) &&
                       (logicalButton(raw->detail) < firstWheelButton ||
                        logicalButton(raw->detail) > lastWheelButton) &&
                       (!lastRelease || isLater(raw->time, *lastRelease))) {
                lastRelease = raw->time;
                checkAfter = raw->time;
            }
            XFreeEventData(display, &event.xcookie);
        }

        // Presses the GUI thread has answered need no deadline: without this the thread would wake once more for
        // every press, long after its stroke.
        std::erase_if(pending, [this](const Pending &press) { return m_ledger->isAnswered(press.device, press.time); });
        const auto now = Clock::now();
        bool replayed = false;
        for (const auto &press : pending) {
            if (press.deadline <= now && m_ledger->claimForWatchdog(press.device, press.time)) {
                if (press.device == FreezeLedger::Device::pointer) {
                    XAllowEvents(m_setup.pointerGrabs, ReplayPointer, press.time);
                } else {
                    XAllowEvents(m_setup.keyGrabs, ReplayKeyboard, press.time);
                }
                replayed = true;
            }
        }
        std::erase_if(pending, [now](const Pending &press) { return press.deadline <= now; });
        if (replayed) {
            // A press that never reached the grab (another program held the pointer) is "replayed" too; the
            // server ignores that, so the GUI thread reports only the presses it finds given back.
            XFlush(m_setup.pointerGrabs);
            XFlush(m_setup.keyGrabs);
            m_setup.afterReplay();
        }
        // Every press up to the release has been answered: whatever is still grabbed is no press's freeze.
        if (checkAfter && pending.empty()) {
            check(*checkAfter);
            checkAfter.reset();
        }

        {
            // Releases are selected from a press of the program's own on: the first may come before the selection,
            // and the master's copy then stands in for it. Once the time around its grabs is over they are let go.
            const bool around = aroundOwnGrabs(Clock::now());
            if (!around) {
                lastRelease.reset();
            }
            const std::lock_guard lock(m_selection);
            selectRawEvents(around);
        }

        int timeout = -1;
        if (!pending.empty()) {
            const auto next = std::min_element(pending.begin(), pending.end(), [](const auto &a, const auto &b) {
                                  return a.deadline < b.deadline;
                              })->deadline;
            if (m_alarm >= 0) {
                // The GUI thread mostly answers soon after this thread reads the press: its answer stops the alarm,
                // and this thread sleeps on rather than waking at the deadline for nothing.
                std::vector<FreezeLedger::Press> presses;
                presses.reserve(pending.size());
                for (const auto &press : pending) {
                    presses.emplace_back(press.device, press.time);
                }
                alarmSet = m_ledger->awaitUntil(presses, next, checkAfter.has_value());
            } else {
                timeout = static_cast<int>(
                    std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
            }
        } else if (alarmSet) {
            alarmSet = m_ledger->awaitUntil({}, {});
        }
        // Announced before the last look at the queue, so that a caller whose flush queues events either sees the
        // announcement and wakes the thread or queued them before that look.
        m_sleeping = true;
        if (XEventsQueued(display, QueuedAlready) > 0) {
            m_sleeping = false;
            continue;
        }
        std::array<pollfd, 3> fds{
            {{m_connection->fileDescriptor(), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}, {m_alarm, POLLIN, 0}}};
        const int ready = poll(fds.data(), m_alarm >= 0 ? 3 : 2, timeout);
        m_sleeping = false;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            char buffer[64];
            while (read(m_wakePipe[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (ready > 0 && m_alarm >= 0 && (fds[2].revents & POLLIN)) {
            std::uint64_t rings = 0;
            [[maybe_unused]] const auto taken = read(m_alarm, &rings, sizeof rings);
            alarmSet = false;
        }
    }
}

void GrabWatchdog::check(unsigned long time) {
    if (!m_grabQuestions || xcb_connection_has_error(m_grabQuestions.get()) || !m_probeConnection ||
        m_probeConnection->isBroken()) {
        ++m_checks;
        return;
    }
    const HeldByAnotherClient grabbed = heldByAnotherClient();
    if (grabbed.pointer || grabbed.keyboard) {
        const HeldInput held = physicalInput();
        const StaleGrab stale{time, grabbed.pointer && !held.anyButton, grabbed.keyboard && !held.grabbedKey};
        if ((stale.pointer || stale.keyboard) && m_setup.staleGrabFound) {
            m_setup.staleGrabFound(stale);
        }
    }
    // Counted once its report is made: whoever waits for the check finds the report with it.
    ++m_checks;
}

GrabWatchdog::HeldByAnotherClient GrabWatchdog::heldByAnotherClient() {
    xcb_connection_t *connection = m_grabQuestions.get();
    // The window is never mapped: the server refuses both grabs, and says AlreadyGrabbed before it looks at the
    // window when another client holds the device. Both questions go out before either answer is awaited: one round
    // trip, where Xlib's grabs would wait for each in turn at every release around a stroke.
    const auto pointerCookie = xcb_grab_pointer(connection, 0, m_probeWindow, 0, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    const auto keyboardCookie =
        xcb_grab_keyboard(connection, 0, m_probeWindow, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Errors are taken with the replies, so that none waits on the connection as an event.
    xcb_generic_error_t *pointerError = nullptr;
    xcb_generic_error_t *keyboardError = nullptr;
    const x11support::XcbReply<xcb_grab_pointer_reply_t> pointer(
        xcb_grab_pointer_reply(connection, pointerCookie, &pointerError));
    const x11support::XcbReply<xcb_grab_keyboard_reply_t> keyboard(
        xcb_grab_keyboard_reply(connection, keyboardCookie, &keyboardError));
    const x11support::XcbReply<xcb_generic_error_t> pointerFailure(pointerError);
    const x11support::XcbReply<xcb_generic_error_t> keyboardFailure(keyboardError);
    ++m_checkRoundTrips;
    const auto heldElsewhere = [](std::uint8_t status) {
        return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
    };
    const HeldByAnotherClient held{pointer && heldElsewhere(pointer->status),
                                   keyboard && heldElsewhere(keyboard->status)};
    // A server that took either after all: let go at once.
    if (pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    }
    if (keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
    return held;
}

GrabWatchdog::HeldInput GrabWatchdog::physicalInput() {
    Display *display = m_probeConnection->display();
    // A device may be unplugged while it is asked.
    x11support::ErrorTrap trap(display);
    HeldInput held;
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int index = 0; index < count; ++index) {
        const XIDeviceInfo &info = devices[index];
        if (info.use != XISlavePointer && info.use != XISlaveKeyboard) {
            continue;
        }
        XDevice *device = XOpenDevice(display, static_cast<XID>(info.deviceid));
        if (!device) {
            continue;
        }
        if (XDeviceState *state = XQueryDeviceState(display, device)) {
            const XInputClass *inputClass = state->data;
            for (int classIndex = 0; classIndex < state->num_classes; ++classIndex) {
                if (inputClass->c_class == ButtonClass) {
                    // Bit n stands for button n; bit 0 for none.
                    const auto *buttons = reinterpret_cast<const XButtonState *>(inputClass);
                    for (int button = 1; button <= buttons->num_buttons && button < 256; ++button) {
                        held.anyButton = held.anyButton || (buttons->buttons[button / 8] & (1 << (button % 8))) != 0;
                    }
                } else if (inputClass->c_class == KeyClass && m_setup.grabbedKey != 0 && m_setup.grabbedKey < 256) {
                    const auto *keys = reinterpret_cast<const XKeyState *>(inputClass);
                    const unsigned int key = m_setup.grabbedKey;
                    held.grabbedKey = held.grabbedKey || (keys->keys[key / 8] & (1 << (key % 8))) != 0;
                }
                inputClass = reinterpret_cast<const XInputClass *>(reinterpret_cast<const char *>(inputClass) +
                                                                   inputClass->length);
            }
            XFreeDeviceState(state);
        }
        XCloseDevice(display, device);
    }
    XIFreeDeviceInfo(devices);
    return held;
}

} // namespace sorvel
