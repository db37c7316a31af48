#include "pipeline/x11/x11_input_event_source.h"

#include "freeze_ledger.h"
#include "grab_watchdog.h"
#include "x11_event_translation.h"

#include "pellum/key_code.h"
#include "x11support/deferred_error_check.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/key_codes.h"

// Qt headers come before Xlib's: Xlib defines macros (None, Bool, CursorShape, ...) that break them.
#include <QAbstractEventDispatcher>
#include <QObject>
#include <QSocketNotifier>
#include <QtDebug>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace sorvel {

namespace {

constexpr unsigned int rightButton = Button3;
constexpr unsigned int grabEventMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// The modifier bits that only mean "a lock is on": Caps Lock, and whichever modifiers Num Lock and Scroll Lock are
// mapped to. A key grab must be made once per combination of them, or it stops working while a lock is on.
std::vector<unsigned int> lockMaskCombinations(Display *display) {
    std::vector<unsigned int> locks{LockMask};
    XModifierKeymap *map = XGetModifierMapping(display);
    if (map) {
        const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
        const KeyCode scrollLock = XKeysymToKeycode(display, XK_Scroll_Lock);
        for (int modifier = 3; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
                if (code != 0 && (code == numLock || code == scrollLock)) {
                    const unsigned int mask = 1u << modifier;
                    if (std::find(locks.begin(), locks.end(), mask) == locks.end()) {
                        locks.push_back(mask);
                    }
                }
            }
        }
        XFreeModifiermap(map);
    }
    std::vector<unsigned int> combinations;
    for (unsigned int subset = 0; subset < (1u << locks.size()); ++subset) {
        unsigned int mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i)) {
                mask |= locks[i];
            }
        }
        combinations.push_back(mask);
    }
    return combinations;
}

// Server times are 32-bit milliseconds that wrap around.
bool isLater(unsigned long time, unsigned long than) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) - static_cast<std::uint32_t>(than)) > 0;
}

// The server time an event carries, for putting the two connections' events in one order.
std::optional<unsigned long> eventTime(const XEvent &event) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
        return event.xbutton.time;
    case MotionNotify:
        return event.xmotion.time;
    case KeyPress:
    case KeyRelease:
        return event.xkey.time;
    case PropertyNotify:
        return event.xproperty.time;
    default:
        return std::nullopt;
    }
}

} // namespace

X11InputEventSource::X11InputEventSource(foundation::Scheduler &scheduler) : X11InputEventSource(scheduler, {}) {}

X11InputEventSource::X11InputEventSource(foundation::Scheduler &scheduler, Options options)
    : m_scheduler(scheduler), m_options(std::move(options)) {}

X11InputEventSource::~X11InputEventSource() {
    tearDown();
}

bool X11InputEventSource::isRunning() const {
    return m_connection != nullptr;
}

void X11InputEventSource::setCaptureLostHandler(std::function<void()> handler) {
    m_lostHandler = std::move(handler);
}

bool X11InputEventSource::start(Handler handler) {
    tearDown();
    m_connection = x11support::DisplayConnection::open(m_options.displayName);
    if (!m_connection) {
        return false;
    }
    Display *display = m_connection->display();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        qWarning("sorvel: the X server has no XTEST extension; right clicks could not be given back");
        m_connection.reset();
        return false;
    }
    // Raw key presses reach every listener, grabbed or not, from XInput 2.1 on.
    int inputMajor = 2;
    int inputMinor = 1;
    if (!XQueryExtension(display, "XInputExtension", &m_inputExtension, &event, &error) ||
        XIQueryVersion(display, &inputMajor, &inputMinor) != Success || inputMajor < 2 ||
        (inputMajor == 2 && inputMinor < 1)) {
        m_inputExtension = 0;
    }
    m_keyConnection = x11support::DisplayConnection::open(m_options.displayName);
    if (!m_keyConnection) {
        m_connection.reset();
        return false;
    }
    Display *keyDisplay = m_keyConnection->display();
    // Auto-repeat would send Escape presses without releases while it is held; detectable repeat keeps the key
    // grab's bookkeeping to one press and one release.
    XkbSetDetectableAutoRepeat(keyDisplay, True, nullptr);

    m_translation = std::make_unique<X11EventTranslation>();
    if (const auto keysym = x11support::keysymForVirtualKey(pellum::KeyCode::escape)) {
        m_translation->escapeKeycode = XKeysymToKeycode(keyDisplay, *keysym);
        m_translation->escapeVirtualKeyCode = pellum::KeyCode::escape;
    }
    m_lockMaskCombinations = lockMaskCombinations(keyDisplay);
    if (!createMarkWindow()) {
        qWarning("sorvel: could not make the window that orders given-back clicks");
        m_translation.reset();
        m_keyConnection.reset();
        m_connection.reset();
        return false;
    }
    if (!m_paused && !grabRightButton()) {
        if (!m_reportedButtonHeld) {
            qWarning("sorvel: another program holds the right button; gestures cannot be captured until it lets go");
            m_reportedButtonHeld = true;
        }
        XDestroyWindow(display, m_markWindow);
        m_markWindow = 0;
        m_translation.reset();
        m_keyConnection.reset();
        m_connection.reset();
        return false;
    }
    m_reportedButtonHeld = false;

    m_handler = std::move(handler);
    m_alive = std::make_shared<int>(0);
    m_context = new QObject;
    m_notifier = new QSocketNotifier(m_connection->fileDescriptor(), QSocketNotifier::Read, m_context);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_context, [this] { drain(); });
    m_keyNotifier = new QSocketNotifier(m_keyConnection->fileDescriptor(), QSocketNotifier::Read, m_context);
    QObject::connect(m_keyNotifier, &QSocketNotifier::activated, m_context, [this] { drain(); });
    // Any Xlib call on these connections (a sync inside an error trap, a posted click) may read events off the
    // socket into Xlib's queue, where the socket watcher never sees them; with the pointer frozen no more data would
    // come to wake us. Before the event loop sleeps, take whatever Xlib already holds.
    if (auto *dispatcher = QAbstractEventDispatcher::instance()) {
        m_beforeBlocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_context, [this] {
            if (connectionsUsable() && (XEventsQueued(m_connection->display(), QueuedAlready) > 0 ||
                                        XEventsQueued(m_keyConnection->display(), QueuedAlready) > 0)) {
                drain();
            }
        });
    }

    m_ledger = std::make_shared<FreezeLedger>();
    std::weak_ptr<int> alive = m_alive;
    QObject *context = m_context;
    GrabWatchdog::Setup watchdog;
    watchdog.pointerGrabs = display;
    watchdog.keyGrabs = keyDisplay;
    watchdog.grabbedKey = m_translation->escapeKeycode;
    watchdog.deadline = m_options.freezeDeadline;
    watchdog.afterReplay = [alive, context, this] {
        // The replay may have read events into the connection's queue, where the socket watcher cannot see them.
        QMetaObject::invokeMethod(
            context,
            [alive, this] {
                if (!alive.expired()) {
                    drain();
                }
            },
            Qt::QueuedConnection);
    };
    watchdog.staleGrabFound = [alive, context, this](GrabWatchdog::StaleGrab stale) {
        QMetaObject::invokeMethod(
            context,
            [alive, stale, this] {
                if (!alive.expired()) {
                    letGoOfStaleGrabs(stale.time, stale.pointer, stale.keyboard);
                }
            },
            Qt::QueuedConnection);
    };
    m_watchdog = std::make_unique<GrabWatchdog>(std::move(watchdog), m_ledger);
    if (!m_watchdog->start(m_options.displayName)) {
        qWarning("sorvel: XInput 2.1 is missing; a busy program could hold the pointer until it answers");
        m_watchdog.reset();
    }
    m_connection->flush();
    m_keyConnection->flush();
    drain();
    return true;
}

void X11InputEventSource::stop() {
    tearDown();
}

void X11InputEventSource::stopThreadsForExit() {
    if (m_watchdog) {
        m_watchdog->stopThread();
    }
}

void X11InputEventSource::tearDown() {
    // The watchdog may use the grab connections: it goes first.
    m_watchdog.reset();
    m_syntheticRelease.cancel();
    m_lossNotice.cancel();
    m_moveFrame.cancel();
    m_moveFrameStart.reset();
    m_heldMoves.clear();
    m_escapeGrabCheck.reset();
    if (m_keyConnection) {
        if (!m_keyConnection->isBroken()) {
            ungrabEscape();
            XSync(m_keyConnection->display(), False);
        }
        if (m_keyNotifier) {
            m_keyNotifier->setEnabled(false);
        }
        m_keyNotifier = nullptr;
        m_keyConnection.reset();
    }
    if (m_connection) {
        if (!m_connection->isBroken()) {
            Display *display = m_connection->display();
            if (m_syntheticButtonDown) {
                // Never leave the posting device with the button held.
                XTestFakeButtonEvent(display, rightButton, False, CurrentTime);
            }
            // A press may still be frozen in our grab, unread (a given-back one with its release queued behind it,
            // or the user's). Let go, the server would hand on the release alone, to a window that never had the
            // press: the press is given back first, and the window gets both. A no-op when nothing is frozen for us.
            XAllowEvents(display, ReplayPointer, CurrentTime);
            if (m_holdingPointer) {
                XUngrabPointer(display, CurrentTime);
            }
            if (m_buttonGrabbed) {
                XUngrabButton(display, rightButton, AnyModifier, m_connection->rootWindow());
            }
            if (m_markWindow != 0) {
                XDestroyWindow(display, m_markWindow);
            }
            XSync(display, False);
        }
        // The context goes later, and the dispatcher may block (and call this) before then, when this source may be
        // gone: the connection ends now.
        QObject::disconnect(m_beforeBlocking);
        // Deleting them later: this may run inside the socket watcher's own signal.
        if (m_notifier) {
            m_notifier->setEnabled(false);
        }
        if (m_context) {
            m_context->deleteLater();
        }
        m_context = nullptr;
        m_notifier = nullptr;
        m_connection.reset();
    }
    // Settlements are not run: whoever stops the source forgets what it awaited.
    m_pendingSettlements.clear();
    m_markWindow = 0;
    m_alive.reset();
    m_ledger.reset();
    m_translation.reset();
    m_handler = {};
    m_buttonGrabbed = false;
    m_escapeGrabbed = false;
    m_holdingPointer = false;
    m_holdingEscape = false;
    m_keysReadAt.reset();
    m_pointerReadAt.reset();
    m_inputExtension = 0;
    m_rawKeyPressesSelected = false;
    m_escapeSeenDuringStroke = false;
    m_syntheticButtonDown = false;
    m_drainPosted = false;
}

bool X11InputEventSource::connectionsUsable() const {
    return m_connection && !m_connection->isBroken() && m_keyConnection && !m_keyConnection->isBroken();
}

bool X11InputEventSource::createMarkWindow() {
    Display *display = m_connection->display();
    x11support::ErrorTrap trap(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    // InputOnly and never mapped: it takes no input and draws nothing; it only carries the marks.
    m_markWindow = XCreateWindow(display, m_connection->rootWindow(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask, &attributes);
    m_markAtom = XInternAtom(display, "_SORVEL_POSTED_CLICK_MARK", False);
    if (trap.sync() || m_markWindow == 0 || m_markAtom == 0) {
        m_markWindow = 0;
        return false;
    }
    return true;
}

bool X11InputEventSource::grabRightButton() {
    Display *display = m_connection->display();
    x11support::ErrorTrap trap(display);
    // Every modifier combination: the recogniser decides itself what the held modifiers mean.
    XGrabButton(display, rightButton, AnyModifier, m_connection->rootWindow(), False, grabEventMask, GrabModeSync,
                GrabModeAsync, 0, 0);
    if (trap.sync()) {
        return false;
    }
    m_buttonGrabbed = true;
    return true;
}

void X11InputEventSource::setPaused(bool paused) {
    if (m_paused == paused) {
        return;
    }
    m_paused = paused;
    if (!connectionsUsable()) {
        return;
    }
    if (paused && m_buttonGrabbed) {
        XUngrabButton(m_connection->display(), rightButton, AnyModifier, m_connection->rootWindow());
        m_buttonGrabbed = false;
        flushAndDrainSoon();
    } else if (!paused && !m_buttonGrabbed && !grabRightButton()) {
        loseCapture();
    }
}

void X11InputEventSource::flushAndDrainSoon() {
    XFlush(m_connection->display());
    XFlush(m_keyConnection->display());
    // Xlib may read events off the socket while it writes; those sit in its queue, where the socket watcher cannot
    // see them, until something drains the queue. Mostly it has read nothing, and nothing need wake the loop.
    if (XEventsQueued(m_connection->display(), QueuedAlready) <= 0 &&
        XEventsQueued(m_keyConnection->display(), QueuedAlready) <= 0) {
        return;
    }
    // Inside a drain the running loop takes them before it returns: a turn of the event loop would find nothing.
    if (m_draining) {
        return;
    }
    drainOnATurnOfItsOwn();
}

void X11InputEventSource::drainOnATurnOfItsOwn() {
    if (m_drainPosted || !m_context) {
        return;
    }
    m_drainPosted = true;
    std::weak_ptr<int> alive = m_alive;
    QMetaObject::invokeMethod(
        m_context,
        [alive, this] {
            if (!alive.expired()) {
                m_drainPosted = false;
                drain();
            }
        },
        Qt::QueuedConnection);
}

void X11InputEventSource::drain() {
    if (connectionsUsable()) {
        // Each socket is read once, and only when Xlib's queue is empty; whatever comes in meanwhile wakes the socket
        // watcher again. Asking the socket after every event would cost a read that finds nothing each time, since
        // the pointer's events come one by one.
        Display *display = m_connection->display();
        Display *keyDisplay = m_keyConnection->display();
        const bool pointerEvents = XEventsQueued(display, QueuedAlready) > 0 || XPending(display) > 0;
        const bool keyEvents = XEventsQueued(keyDisplay, QueuedAlready) > 0 || XPending(keyDisplay) > 0;
        if (pointerEvents || keyEvents) {
            const bool outerDrain = m_draining;
            m_draining = true;
            // Handling an event may stop the source or open new connections: an event is taken only while these
            // connections stand and hold one, so that nothing ever blocks here.
            XEvent event;
            while (connectionsUsable() && m_connection->display() == display &&
                   m_keyConnection->display() == keyDisplay && takeNextEvent(event)) {
                processEvent(event);
            }
            m_draining = outerDrain;
        }
        settleEscapeGrab();
    }
    if ((m_connection && m_connection->isBroken()) || (m_keyConnection && m_keyConnection->isBroken())) {
        loseCapture();
    }
}

bool X11InputEventSource::takeNextEvent(XEvent &event) {
    Display *pointer = m_connection->display();
    Display *keys = m_keyConnection->display();
    readTheOtherConnectionUpToAStrokesEnd();
    if (!connectionsUsable()) {
        return false;
    }
    const bool pointerQueued = XEventsQueued(pointer, QueuedAlready) > 0;
    const bool keysQueued = XEventsQueued(keys, QueuedAlready) > 0;
    if (!pointerQueued && !keysQueued) {
        return false;
    }
    Display *from = pointerQueued ? pointer : keys;
    if (pointerQueued && keysQueued) {
        // In the server's order, as one connection would have had them: an Escape pressed just before the release
        // cancels the stroke, one pressed just after it is the application's. An Escape of the release's own
        // millisecond cancels it too: the times cannot tell which came first, and running the gesture while the
        // application also gets Escape would do both.
        XEvent pointerHead;
        XEvent keyHead;
        XPeekEvent(pointer, &pointerHead);
        XPeekEvent(keys, &keyHead);
        const auto pointerTime = eventTime(pointerHead);
        const auto keyTime = eventTime(keyHead);
        const bool strokeRelease = pointerHead.type == ButtonRelease && pointerHead.xbutton.button == rightButton;
        if (!keyTime || (pointerTime && isLater(*pointerTime, *keyTime)) ||
            (strokeRelease && pointerTime && *pointerTime == *keyTime)) {
            from = keys;
        }
    }
    XNextEvent(from, &event);
    return true;
}

void X11InputEventSource::readTheOtherConnectionUpToAStrokesEnd() {
    // The server writes the two connections' events apart, and we may read one socket before the other has what the
    // server sent it first. Where the order decides a stroke's fate, the other connection is read up to now (a round
    // trip) before the event is weighed: at the release of a stroke that holds Escape, and at an Escape pressed
    // during a stroke. Once per such event, so a few times per stroke at most.
    Display *pointer = m_connection->display();
    Display *keys = m_keyConnection->display();
    if (m_escapeGrabbed && XEventsQueued(pointer, QueuedAlready) > 0) {
        XEvent head;
        XPeekEvent(pointer, &head);
        if (head.type == ButtonRelease && head.xbutton.button == rightButton && m_keysReadAt != head.xbutton.time) {
            m_keysReadAt = head.xbutton.time;
            if (escapeMayComeWithTheRelease()) {
                ++m_releasesWaitedForTheKeys;
                XSync(keys, False);
            } else {
                // Whatever has come already is taken in, without waiting for more.
                XEventsQueued(keys, QueuedAfterReading);
            }
        }
    }
    if (m_holdingPointer && m_translation && XEventsQueued(keys, QueuedAlready) > 0) {
        XEvent head;
        XPeekEvent(keys, &head);
        if (head.type == KeyPress && head.xkey.keycode == m_translation->escapeKeycode &&
            m_pointerReadAt != head.xkey.time) {
            m_pointerReadAt = head.xkey.time;
            XSync(pointer, False);
        }
    }
}

bool X11InputEventSource::escapeMayComeWithTheRelease() {
    if (!m_rawKeyPressesSelected || m_escapeSeenDuringStroke) {
        return true;
    }
    // A key pressed in the release's millisecond, just after it, may be on its way behind it: any raw key press
    // already read past the release counts (which key it was is not known before it is taken off the queue).
    Display *pointer = m_connection->display();
    XEventsQueued(pointer, QueuedAfterReading);
    struct Search {
        int extension;
        bool found;
    } search{m_inputExtension, false};
    XEvent unused;
    // The predicate never matches: the queue is only looked through, and stays as it is.
    XCheckIfEvent(
        pointer, &unused,
        [](Display *, XEvent *queued, XPointer argument) -> Bool {
            auto *searching = reinterpret_cast<Search *>(argument);
            searching->found = searching->found ||
                               (queued->type == GenericEvent && queued->xcookie.extension == searching->extension &&
                                queued->xcookie.evtype == XI_RawKeyPress);
            return False;
        },
        reinterpret_cast<XPointer>(&search));
    return search.found;
}

void X11InputEventSource::selectRawKeyPresses(bool selected) {
    if (m_inputExtension == 0 || m_rawKeyPressesSelected == selected || !m_connection || m_connection->isBroken()) {
        return;
    }
    m_rawKeyPressesSelected = selected;
    Display *display = m_connection->display();
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (selected) {
        XISetMask(bits.data(), XI_RawKeyPress);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display, m_connection->rootWindow(), &mask, 1);
}

void X11InputEventSource::noteRawKeyPress(XEvent &event) {
    Display *display = m_connection->display();
    if (event.xcookie.extension != m_inputExtension || !XGetEventData(display, &event.xcookie)) {
        return;
    }
    const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
    if (event.xcookie.evtype == XI_RawKeyPress && m_translation &&
        static_cast<unsigned int>(raw->detail) == m_translation->escapeKeycode) {
        m_escapeSeenDuringStroke = true;
    }
    XFreeEventData(display, &event.xcookie);
}

void X11InputEventSource::paceMove(XEvent &event) {
    if (!m_holdingPointer || m_options.strokeFrameInterval.count() <= 0) {
        deliver(event);
        return;
    }
    const foundation::MonotonicTime now = m_scheduler.now();
    if (m_moveFrameStart && now < *m_moveFrameStart + m_options.strokeFrameInterval) {
        // Nothing is lost meanwhile: the grab is ours, so no other client waits for these moves.
        m_heldMoves.push_back(event);
        if (!m_moveFrame.isPending()) {
            // Mostly the next move comes first and ends the frame; this only ends one the pointer rests in.
            const foundation::Duration wait = *m_moveFrameStart + m_options.strokeFrameInterval * 3 / 2 - now;
            m_moveFrame = m_scheduler.schedule(wait, [this] { endMoveFrame(); });
        }
        return;
    }
    startMoveFrame();
    // The handler may stop the source while it takes the held moves.
    const std::weak_ptr<int> alive = m_alive;
    releaseHeldMoves();
    if (!alive.expired()) {
        deliver(event);
    }
}

void X11InputEventSource::startMoveFrame() {
    m_moveFrameStart = m_scheduler.now();
    m_moveFrame.cancel();
}

void X11InputEventSource::endMoveFrame() {
    startMoveFrame();
    releaseHeldMoves();
}

void X11InputEventSource::releaseHeldMoves() {
    if (m_heldMoves.empty()) {
        return;
    }
    // Nothing is held for the timer to hand on any more.
    m_moveFrame.cancel();
    std::vector<XEvent> moves;
    moves.swap(m_heldMoves);
    // The handler may stop the source: whatever it held after that is forgotten with it.
    const std::weak_ptr<int> alive = m_alive;
    for (const XEvent &move : moves) {
        if (alive.expired()) {
            return;
        }
        deliver(move);
    }
}

std::size_t X11InputEventSource::heldMoveCount() const {
    return m_heldMoves.size();
}

void X11InputEventSource::processEvent(XEvent &event) {
    if (!m_connection) {
        return;
    }
    if (event.type == GenericEvent) {
        // Only raw key presses are selected: they tell nothing to hand on, only what the release must wait for.
        noteRawKeyPress(event);
        return;
    }
    if (event.type == MotionNotify) {
        m_lastPointerX = event.xmotion.x_root;
        m_lastPointerY = event.xmotion.y_root;
        // The grab is ours while a kept press is held: a drag that is let through has no other client to go to.
        paceMove(event);
        return;
    }
    // Whatever else comes, above all the stroke's release, is answered at once, after the moves read before it.
    releaseHeldMoves();
    if (!m_connection) {
        return;
    }
    switch (event.type) {
    case ButtonPress:
        handleButtonPress(event);
        break;
    case ButtonRelease:
        handleButtonRelease(event);
        break;
    case KeyPress:
        handleKeyPress(event);
        break;
    case PropertyNotify:
        handlePropertyNotify(event);
        break;
    case KeyRelease:
        if (m_translation && event.xkey.keycode == m_translation->escapeKeycode) {
            // The release of a kept Escape ends its grab.
            m_holdingEscape = false;
        }
        break;
    default:
        break;
    }
}

pellum::GestureEventDisposition X11InputEventSource::deliver(const XEvent &event) {
    const auto translated = m_translation ? m_translation->translate(event) : std::nullopt;
    if (!translated || !m_handler) {
        return pellum::GestureEventDisposition::passThrough;
    }
    // The handler may stop or restart the source: keep it alive for the call.
    const Handler handler = m_handler;
    return handler(*translated);
}

void X11InputEventSource::handleButtonPress(XEvent &event) {
    if (event.xbutton.button != rightButton) {
        // Another button while a kept press holds the pointer: the grab is ours, there is no window to give it to.
        return;
    }
    Display *display = m_connection->display();
    // Every right press that reaches us activated the passive grab and froze the pointer, and with it ended any grab
    // an earlier press of ours held: a passive grab is only activated while the pointer is not grabbed.
    const unsigned long time = event.xbutton.time;
    if (m_holdingPointer) {
        // That press's release never reached us. Its stroke ends here, where the pointer was last seen, as when the
        // watchdog finds such a grab: left open, the new press's release would end the old stroke instead of its own.
        m_holdingPointer = false;
        ungrabEscape();
        qWarning("sorvel: the right button was pressed again without the last release reaching the program; the "
                 "stroke ended there");
        deliverReleaseOfKeptPress();
        if (!connectionsUsable() || m_connection->display() != display) {
            return;
        }
    }
    m_lastPointerX = event.xbutton.x_root;
    m_lastPointerY = event.xbutton.y_root;
    if (!m_ledger->claimForHandler(FreezeLedger::Device::pointer, time)) {
        qWarning("sorvel: a right-button press waited too long for an answer and was given back to its window");
        // The ledger knows presses by their millisecond, and a quick click's next press may share it: this one may be
        // frozen still, behind the one the watchdog gave back. Giving it back too ends such a freeze, and is a no-op
        // for a press that no longer holds one.
        XAllowEvents(display, ReplayPointer, time);
        XFlush(display);
        return;
    }
    const bool keep = deliver(event) == pellum::GestureEventDisposition::consume;
    if (!connectionsUsable() || m_connection->display() != display) {
        return;
    }
    XAllowEvents(display, keep ? AsyncPointer : ReplayPointer, time);
    m_holdingPointer = keep;
    if (keep) {
        m_keptPressTime = time;
        // Flushes the answer first, then sends the key grabs on their own connection.
        grabEscape();
    } else {
        XFlush(display);
    }
}

void X11InputEventSource::handleButtonRelease(XEvent &event) {
    if (event.xbutton.button != rightButton) {
        return;
    }
    m_lastPointerX = event.xbutton.x_root;
    m_lastPointerY = event.xbutton.y_root;
    // The release ends the grab; the press never reached a window, so a release let through has nowhere to go.
    // The server ends a button's grab only once every button is up: with another one held the pointer would stay
    // ours until that button's release, which a release the server loses on its way can put off for good.
    constexpr unsigned int otherButtons =
        (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask) & ~static_cast<unsigned int>(Button3Mask);
    if (m_holdingPointer && (event.xbutton.state & otherButtons) != 0) {
        XUngrabPointer(m_connection->display(), m_keptPressTime);
        XFlush(m_connection->display());
    }
    m_holdingPointer = false;
    ungrabEscape();
    deliver(event);
}

void X11InputEventSource::handleKeyPress(XEvent &event) {
    if (!m_translation || event.xkey.keycode != m_translation->escapeKeycode) {
        // Keys pressed while a kept Escape is held come to us with it; there is no window to give them to.
        return;
    }
    // Every Escape press is answered. The one that activated the key grab froze the keyboard; those that come while a
    // kept Escape is held (repeats) froze nothing, and their answer is a no-op.
    Display *display = m_keyConnection->display();
    const unsigned long time = event.xkey.time;
    if (!m_ledger->claimForHandler(FreezeLedger::Device::keyboard, time)) {
        // As for the right button: another Escape press of the same millisecond may still be frozen.
        XAllowEvents(display, ReplayKeyboard, time);
        XFlush(display);
        return;
    }
    const bool keep = deliver(event) == pellum::GestureEventDisposition::consume;
    if (!connectionsUsable() || m_keyConnection->display() != display) {
        return;
    }
    XAllowEvents(display, keep ? AsyncKeyboard : ReplayKeyboard, time);
    XFlush(display);
    if (!m_holdingEscape) {
        // A press while a kept Escape is held is one of its repeats: the grab is still the first press's.
        m_holdingEscape = keep;
        m_keptEscapeTime = time;
    }
}

void X11InputEventSource::handlePropertyNotify(const XEvent &event) {
    if (event.xproperty.window != m_markWindow || event.xproperty.atom != m_markAtom || m_pendingSettlements.empty()) {
        return;
    }
    const auto settled = std::move(m_pendingSettlements.front());
    m_pendingSettlements.pop_front();
    if (settled) {
        settled();
    }
}

// Sends the key grabs on the key connection, and the pointer connection's requests queued before (the press's
// answer) with them.
void X11InputEventSource::grabEscape() {
    const bool grabs = !m_escapeGrabbed && m_keyConnection && m_translation->escapeKeycode != 0;
    if (grabs) {
        // Sent before the key grab, in the same write as the press's answer: an Escape the grab takes is heard of
        // on this connection too, ahead of any release that comes after it. One the grab took before the selection
        // was in place came a stroke's length before the release, and has long been read from the key connection.
        m_escapeSeenDuringStroke = false;
        selectRawKeyPresses(true);
    }
    if (m_connection) {
        XFlush(m_connection->display());
    }
    if (!grabs) {
        return;
    }
    Display *display = m_keyConnection->display();
    const auto root = m_keyConnection->rootWindow();
    const int keycode = static_cast<int>(m_translation->escapeKeycode);
    // Waiting here for the server's word on the grab would hold up the GUI thread for a round trip on every stroke,
    // just as the stroke's motion comes in. A refusal comes back as an error that wakes the key connection's socket
    // watcher (settleEscapeGrab); until then Escape counts as ours, which costs nothing if it is not.
    m_escapeGrabCheck =
        std::make_unique<x11support::DeferredErrorCheck>(x11support::DeferredErrorCheck::send(display, [&] {
            for (const unsigned int modifiers : m_lockMaskCombinations) {
                XGrabKey(display, keycode, modifiers, root, False, GrabModeAsync, GrabModeSync);
            }
        }));
    XFlush(display);
    m_escapeGrabbed = true;
    m_unwatchEscape.cancel();
    if (m_watchdog) {
        m_watchdog->watchKey(true);
    }
    settleEscapeGrab();
}

void X11InputEventSource::settleEscapeGrab() {
    if (!m_escapeGrabbed || !m_escapeGrabCheck) {
        return;
    }
    switch (m_escapeGrabCheck->outcome()) {
    case x11support::DeferredErrorCheck::Outcome::unknown:
        return;
    case x11support::DeferredErrorCheck::Outcome::succeeded:
        m_escapeGrabCheck.reset();
        return;
    case x11support::DeferredErrorCheck::Outcome::failed:
        // Another program holds Escape on the root: strokes can still be drawn, only not cancelled with the key.
        // Undoing our grabs leaves the other program's alone (a client only ever releases its own).
        ungrabEscape();
        return;
    }
}

void X11InputEventSource::ungrabEscape() {
    // Errors of the grab that come later are swallowed without a word.
    m_escapeGrabCheck.reset();
    if (!m_escapeGrabbed || !connectionsUsable()) {
        m_escapeGrabbed = false;
        return;
    }
    // A key grab that Escape activated stays until Escape is released; only the passive grab goes here.
    Display *display = m_keyConnection->display();
    for (const unsigned int modifiers : m_lockMaskCombinations) {
        XUngrabKey(display, static_cast<int>(m_translation->escapeKeycode), modifiers, m_keyConnection->rootWindow());
    }
    // Other programs' keys cost nothing again once no stroke holds Escape.
    selectRawKeyPresses(false);
    flushAndDrainSoon();
    m_escapeGrabbed = false;
    // Telling the watchdog waits on its thread's hold of its connection, which the same release has just woken:
    // done when the turn is over, it never holds up the key of the gesture the release ended. The watchdog's thread
    // may wake once more for that key's press; having it drop the selection itself as the release woke it saved
    // that wake but brought the key to its window about 0.1 ms later.
    m_unwatchEscape = m_scheduler.postLastInTurn([this] {
        if (m_watchdog && !m_escapeGrabbed) {
            m_watchdog->watchKey(false);
        }
    });
}

void X11InputEventSource::endKeptPress() {
    // The pointer and Escape stay ours until the button comes up. Let go now, with the button still held, the
    // release would reach the window under the pointer, which never had the press; kept, it ends the grab here and
    // reaches nobody. Escape pressed meanwhile still comes here, and the recogniser, with no stroke left, lets it
    // through; and the watchdog watches on, as for any kept press, should the release never come.
}

void X11InputEventSource::letGoOfKeptPress() {
    if (!m_holdingPointer || !connectionsUsable()) {
        return;
    }
    // Stamped with the kept press's time: a grab that a later press began (and whose press is still unread) stays.
    m_holdingPointer = false;
    XUngrabPointer(m_connection->display(), m_keptPressTime);
    ungrabEscape();
}

void X11InputEventSource::letGoOfStaleGrabs(unsigned long time, bool pointer, bool keyboard) {
    if (!connectionsUsable()) {
        return;
    }
    // The watchdog saw every device let go by `time` while the pointer or the keyboard stayed grabbed. A kept press
    // (or Escape) of ours from before then whose release never came is such a grab; one whose release is merely on
    // its way is not, and neither is one of the same millisecond, which may be a newer press. Two marks tell them
    // apart: once the first has come back, every event the server sent before it has been read and answered; once
    // the second has, so has every release those answers let through. Another program's grab is not ours to end.
    placeMark([this, time, pointer, keyboard] {
        const auto press = pointer && m_holdingPointer && isLater(time, m_keptPressTime)
                               ? std::optional<unsigned long>(m_keptPressTime)
                               : std::nullopt;
        const auto escape = keyboard && m_holdingEscape && isLater(time, m_keptEscapeTime)
                                ? std::optional<unsigned long>(m_keptEscapeTime)
                                : std::nullopt;
        if (!press && !escape) {
            return;
        }
        placeMark([this, press, escape] {
            if (escape && m_holdingEscape && m_keptEscapeTime == *escape) {
                // Stamped with the kept press's time: a grab that a later Escape began stays.
                m_holdingEscape = false;
                XUngrabKeyboard(m_keyConnection->display(), *escape);
                flushAndDrainSoon();
            }
            if (press && m_holdingPointer && m_keptPressTime == *press) {
                endStrokeWithoutItsRelease();
            }
        });
    });
}

void X11InputEventSource::endStrokeWithoutItsRelease() {
    qWarning("sorvel: the right button was let go without the release reaching the program; it let go of the "
             "pointer and ended the stroke");
    letGoOfKeptPress();
    deliverReleaseOfKeptPress();
}

void X11InputEventSource::deliverReleaseOfKeptPress() {
    XEvent release{};
    release.xbutton.type = ButtonRelease;
    release.xbutton.button = rightButton;
    release.xbutton.time = m_keptPressTime;
    release.xbutton.x_root = m_lastPointerX;
    release.xbutton.y_root = m_lastPointerY;
    release.xbutton.state = Button3Mask;
    deliver(release);
}

void X11InputEventSource::postRightClick(pellum::GesturePoint location, foundation::Duration hold,
                                         std::function<void()> settled) {
    if (!connectionsUsable() || m_markWindow == 0) {
        if (settled) {
            settled();
        }
        return;
    }
    Display *display = m_connection->display();
    if (m_syntheticButtonDown) {
        releaseSyntheticButton();
    }
    XTestFakeMotionEvent(display, -1, static_cast<int>(std::lround(location.x)),
                         static_cast<int>(std::lround(location.y)), CurrentTime);
    XTestFakeButtonEvent(display, rightButton, True, CurrentTime);
    if (hold.count() <= 0) {
        // The release goes in the same write. Our grab freezes the pointer at the press, so the server queues the
        // release behind it and hands both on together when the press is given back: the window that takes the
        // press takes the release in the same breath, before any window can come or go under the pointer, and a
        // press of the user's made meanwhile waits behind them as a click of its own instead of merging into ours.
        XTestFakeButtonEvent(display, rightButton, False, CurrentTime);
    }
    // The server delivers the press (to our grab, when it takes it) while it handles the request above, before it
    // looks at this one: the mark's notice comes after the press on our connection, however late we read either.
    // Only a real press made meanwhile, still frozen waiting for our answer, holds ours back behind the mark; ours
    // then counts as one more real press, which errs towards the recogniser rather than towards a stale entry.
    placeMark(std::move(settled));
    if (hold.count() > 0) {
        m_syntheticButtonDown = true;
        m_syntheticRelease = m_scheduler.schedule(hold, [this] { releaseSyntheticButton(); });
    }
}

void X11InputEventSource::placeMark(std::function<void()> settled) {
    const long markValue = 0; // Xlib takes 32-bit property data as longs.
    XChangeProperty(m_connection->display(), m_markWindow, m_markAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&markValue), 1);
    m_pendingSettlements.push_back(std::move(settled));
    flushAndDrainSoon();
}

void X11InputEventSource::releaseSyntheticButton() {
    m_syntheticRelease.cancel();
    if (!m_syntheticButtonDown || !connectionsUsable()) {
        m_syntheticButtonDown = false;
        return;
    }
    m_syntheticButtonDown = false;
    // The release goes to the window that took the replayed press (it holds the button's implicit grab); it never
    // comes back to us.
    XTestFakeButtonEvent(m_connection->display(), rightButton, False, CurrentTime);
    flushAndDrainSoon();
}

void X11InputEventSource::postRightButtonRelease(pellum::GesturePoint) {
    // Nothing to post here. The release is meant for a window that saw a press without its release; with a grab,
    // a kept press never reached any window, and its real release ended the grab. An XTest release now would be
    // dropped by the server (the posting device holds no button) or, worse, end a press that another program is
    // making through XTest.
}

void X11InputEventSource::loseCapture() {
    const bool hadHandler = static_cast<bool>(m_handler);
    // A connection that still works is let go of as by stop(): the grab was taken while capture was paused, or only
    // the other connection broke. A given-back press held now must still get its release, or the button would stay
    // down at the server, and the window that took the press would keep the pointer, after this connection is gone.
    tearDown();
    if (hadHandler && m_lostHandler) {
        qWarning("sorvel: the display connection or the right-button grab was lost; capture stopped");
        m_lossNotice = m_scheduler.post([this] {
            if (m_lostHandler) {
                m_lostHandler();
            }
        });
    }
}

} // namespace sorvel
