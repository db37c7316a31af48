#pragma once

#include "pipeline/input_event_source.h"

#include <QByteArray>
#include <QMetaObject>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QSocketNotifier;

typedef union _XEvent XEvent;

namespace x11support {
class DeferredErrorCheck;
class DisplayConnection;
} // namespace x11support

namespace sorvel {

class FreezeLedger;
class GrabWatchdog;
struct X11EventTranslation;

// The live event source: a synchronous passive grab of the right button on the root window, on a connection of
// its own whose socket the GUI thread watches, and the Escape key's grab during a stroke on a second one.
//
// Why two connections: the server ignores an answer (XAllowEvents) whose time stamp is older than the newest grab
// its client holds on any device. With both grabs on one client, an Escape pressed while a press waited for its
// answer would make the server ignore that answer, and the pointer would stay frozen for good (and the other way
// round for the keyboard). Apart, each device's answers are weighed against its own grab only.
//
// Why a core grab (XGrabButton) rather than an XInput2 one: a core passive grab on the root is activated by any
// pointer device, its replay (ReplayPointer) hands the press to whichever client the window would have given it
// to, core or XInput2 alike (toolkits select XI2 events), and it behaves the same under every server and window
// manager. An XI2 grab must name one device and has had replay quirks across server versions, for nothing the
// recogniser needs.
//
// A press freezes the pointer until the handler has answered: `consume` thaws it and keeps the grab (the drags
// and the release come to us; Escape is grabbed the same way while that press is held), `passThrough` replays the
// press to its window, which then gets the drags and the release itself.
//
// While a kept press holds the pointer, the grab is ours: drags, the release and other buttons pressed meanwhile
// have no client to go to, whatever the handler answers. That never costs the user a click: a kept press whose
// release is let through without the pointer having travelled is given back as a click by the tap manager, and a
// press that is let through goes to its window with everything after it.
//
// Every grab has one owner here, and ends on every way a stroke ends: the release ends the pointer's grab and the
// source lets go of Escape, also when the stroke ended before its release (Escape, the time-out, a cancel), whose
// release is swallowed so that no window gets a release without its press; a new press ends what an earlier one
// held; every press read is answered, also one that shares its millisecond with a press the watchdog gave back; and
// when the watchdog reports a grab that outlives every button, the source ends a kept press of its own whose release
// never came, as if it had.
class X11InputEventSource final : public InputEventSource {
public:
    struct Options {
        // Empty: $DISPLAY.
        QByteArray displayName;
        // How long a press may stay frozen while the GUI thread does not read it, before it is given back.
        std::chrono::milliseconds freezeDeadline{400};
        // While a stroke is drawn, its moves are handed on at most once this often: those read within one frame go
        // on together, in order, rather than one handler call (and one overlay update) each; a fast mouse sends up
        // to a thousand a second, and the overlay draws at the display's frame rate anyway. The first move read
        // once the frame is over goes on at once with the moves held before it, and starts the next frame; so does
        // every event that is not a move (the release above all). Only when the pointer rests do the held moves
        // wait for a timer, half a frame after the frame's end, so that a steady stroke wakes the program for its
        // moves alone. Zero hands every move on as it comes.
        std::chrono::milliseconds strokeFrameInterval{16};
    };

    explicit X11InputEventSource(foundation::Scheduler &scheduler);
    X11InputEventSource(foundation::Scheduler &scheduler, Options options);
    ~X11InputEventSource() override;
    X11InputEventSource(const X11InputEventSource &) = delete;
    X11InputEventSource &operator=(const X11InputEventSource &) = delete;

    bool start(Handler handler) override;
    void stop() override;
    bool isRunning() const override;
    void setPaused(bool paused) override;
    void postRightClick(pellum::GesturePoint location, foundation::Duration hold,
                        std::function<void()> settled) override;
    void postRightButtonRelease(pellum::GesturePoint location) override;
    bool postsRightButtonRelease() const override { return false; }
    void endKeptPress() override;
    void setCaptureLostHandler(std::function<void()> handler) override;

    // Handles one event read from the connection: what the socket watcher does for each event. Public for the
    // benchmark, which feeds it events directly.
    void processEvent(XEvent &event);
    // Ends the source's own threads without a word to the X server: the process is ending because the display went
    // away, and nothing may still run beside exit-time destructors.
    void stopThreadsForExit();

    // Whether the Escape grab is in place (a kept press is held).
    bool isEscapeGrabbed() const { return m_escapeGrabbed; }
    // Whether a kept press holds the pointer, as far as the source has read.
    bool isHoldingPointer() const { return m_holdingPointer; }
    // Moves read during a stroke's frame that wait for the frame's end.
    std::size_t heldMoveCount() const;
    // How many strokes' releases waited for the server to tell whether an Escape came before them: each one a round
    // trip, and a wake-up of the GUI thread, between the release and the gesture's key.
    std::uint64_t releasesWaitedForTheKeys() const { return m_releasesWaitedForTheKeys; }

private:
    void drain();
    // Takes the next event of the two connections' queues, the earlier first; false when both are empty.
    bool takeNextEvent(XEvent &event);
    // Reads the other connection up to now where the order of the two decides how a stroke ends.
    void readTheOtherConnectionUpToAStrokesEnd();
    // Whether Escape may have been pressed before the stroke's release at the head of the pointer connection's
    // queue, or in its millisecond: only then need the key connection be read up to the release.
    bool escapeMayComeWithTheRelease();
    // Lets the pointer connection hear of key presses (raw, from every client) while a stroke holds Escape.
    void selectRawKeyPresses(bool selected);
    void noteRawKeyPress(XEvent &event);
    void flushAndDrainSoon();
    void handleButtonPress(XEvent &event);
    void handleButtonRelease(XEvent &event);
    void handleKeyPress(XEvent &event);
    void handlePropertyNotify(const XEvent &event);
    bool createMarkWindow();
    pellum::GestureEventDisposition deliver(const XEvent &event);
    bool grabRightButton();
    void grabEscape();
    void ungrabEscape();
    void settleEscapeGrab();
    // Hands a move on at once after a quiet frame (and opens a frame), or holds it until the open frame ends.
    void paceMove(XEvent &event);
    // Hands on the moves held so far, oldest first.
    void releaseHeldMoves();
    void endMoveFrame();
    void startMoveFrame();
    // Drains the connection on a turn of the event loop of its own (once, however often asked meanwhile).
    void drainOnATurnOfItsOwn();
    void releaseSyntheticButton();
    // Puts a mark on the server's way after the requests made so far: `settled` runs once the mark's notice is
    // read, when everything the server sent before it has been read too.
    void placeMark(std::function<void()> settled);
    // The watchdog found the pointer or the keyboard grabbed with nothing held to grab it for.
    void letGoOfStaleGrabs(unsigned long time, bool pointer, bool keyboard);
    // The kept press's release never came: lets go of the pointer and ends the stroke as if it had, where the pointer
    // was last seen.
    void endStrokeWithoutItsRelease();
    // Lets go of the pointer and Escape held for the kept press, stamped with its time.
    void letGoOfKeptPress();
    // Hands the handler a release of the kept press, where the pointer was last seen.
    void deliverReleaseOfKeptPress();
    bool connectionsUsable() const;
    void loseCapture();
    // Lets go of everything on each connection that still works, and closes both.
    void tearDown();

    foundation::Scheduler &m_scheduler;
    Options m_options;
    Handler m_handler;
    std::function<void()> m_lostHandler;

    // Holds the right button's grab, and posts the given-back clicks.
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    // Holds the Escape key's grab.
    std::unique_ptr<x11support::DisplayConnection> m_keyConnection;
    std::unique_ptr<X11EventTranslation> m_translation;
    std::shared_ptr<FreezeLedger> m_ledger;
    std::unique_ptr<GrabWatchdog> m_watchdog;
    // Lives on the GUI thread; the socket watcher and the watchdog's wake-ups are delivered through it.
    QObject *m_context = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QSocketNotifier *m_keyNotifier = nullptr;
    QMetaObject::Connection m_beforeBlocking;
    std::shared_ptr<int> m_alive;

    std::vector<unsigned int> m_lockMaskCombinations;
    bool m_paused = false;
    bool m_buttonGrabbed = false;
    // Said once per spell of failed starts, not at every retry.
    bool m_reportedButtonHeld = false;
    bool m_escapeGrabbed = false;
    // Whether another program refused us Escape, learned when the connection is next read.
    std::unique_ptr<x11support::DeferredErrorCheck> m_escapeGrabCheck;
    // The watchdog stops watching Escape once the turn that let go of it is over: the gesture the release ran goes
    // first.
    foundation::ScheduledTask m_unwatchEscape;
    bool m_holdingPointer = false;
    // The server time of the kept press that holds the pointer; an ungrab stamped with it ends no later grab.
    unsigned long m_keptPressTime = 0;
    // The server times of the stroke's release and of the Escape press up to which the other connection has been
    // read.
    std::optional<unsigned long> m_keysReadAt;
    std::optional<unsigned long> m_pointerReadAt;
    // The input extension's raw key presses reach the pointer connection during a stroke, in the server's order
    // among the pointer's own events: an Escape pressed before the release comes before it there. Zero: the server
    // has no XInput 2.1, and every such release waits for the key connection.
    int m_inputExtension = 0;
    bool m_rawKeyPressesSelected = false;
    // An Escape press read on the pointer connection since the stroke grabbed Escape.
    bool m_escapeSeenDuringStroke = false;
    std::uint64_t m_releasesWaitedForTheKeys = 0;
    // A kept Escape press holds the keyboard (until its release), and its server time.
    bool m_holdingEscape = false;
    unsigned long m_keptEscapeTime = 0;
    // Where the pointer was at the last event read, in root coordinates.
    int m_lastPointerX = 0;
    int m_lastPointerY = 0;
    bool m_syntheticButtonDown = false;
    // Events are being taken off the connection's queue; whatever Xlib reads meanwhile is taken in the same loop.
    bool m_draining = false;
    bool m_drainPosted = false;
    // A small unmapped window of our own on which each posted press is followed by a property change (a mark). The
    // server handles a connection's requests in order, so by the time the mark's notice is read, the press has
    // been read too if it came back to us at all. The settlements wait here, one per mark, oldest first.
    unsigned long m_markWindow = 0;
    unsigned long m_markAtom = 0;
    std::deque<std::function<void()>> m_pendingSettlements;
    foundation::ScheduledTask m_syntheticRelease;
    foundation::ScheduledTask m_lossNotice;
    // The end of the open frame of a stroke's moves; none while the moves are quiet.
    // Ends the frame for the moves held when the pointer rests.
    foundation::ScheduledTask m_moveFrame;
    std::optional<foundation::MonotonicTime> m_moveFrameStart;
    std::vector<XEvent> m_heldMoves;
};

} // namespace sorvel
