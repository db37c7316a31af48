#pragma once

#include "pipeline/input_event_source.h"

#include "foundation/observed_modifier_keys.h"
#include "pellum/gesture_event_capturing.h"
#include "pellum/gesture_event_tap_controlling.h"

#include <QList>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace sorvel {

// The recogniser's event source on the desktop: it hands every event of the input source to the recogniser's
// handler, lets the program's own synthetic events pass unseen, and gives back the clicks it posts for the
// recogniser. Everything here runs on the GUI thread.
class GestureEventTapManager final : public pellum::GestureEventCapturing, public pellum::GestureEventTapControlling {
public:
    // An event the program is about to post and expects back through the source. It passes once, unseen by the
    // handler, when it is at the head of the queue and the next event of its kind arrives at its location. It lasts
    // until the source has settled the next click posted after it was queued, that is until every event that click
    // could send back has been read (the event went elsewhere if it has not come by then), so it can never let a
    // later real event slip past the recogniser. No time limit: a busy GUI thread may read its own press late.
    struct SyntheticEvent {
        pellum::GestureInputEvent::Kind::Tag kind = pellum::GestureInputEvent::Kind::Tag::rightMouseDown;
        pellum::GesturePoint location;

        friend bool operator==(const SyntheticEvent &, const SyntheticEvent &) = default;
    };

    // Between the replayed press and its release: none, both go out together. While a posted press is held down,
    // a press of the user's at the server merges into it (the button is down already) and the second click of a
    // quick double click is lost; and should the window that took the press go away meanwhile, the release would
    // reach whichever window came under the pointer, without its press.
    static constexpr std::chrono::milliseconds replayedClickHold{0};
    // The distance (largest of |dx|, |dy|) a drawn stroke must exceed before the recogniser starts a session,
    // with its default thresholds.
    static constexpr double defaultClickSlop = 25;

    explicit GestureEventTapManager(std::shared_ptr<InputEventSource> source);
    ~GestureEventTapManager() override;
    GestureEventTapManager(const GestureEventTapManager &) = delete;
    GestureEventTapManager &operator=(const GestureEventTapManager &) = delete;

    bool startCapture(pellum::GestureEventHandler handler) override;
    void stopCapture() override;
    void withEventTapDisabled(const std::function<void()> &body) override;

    // Appends entries, in order, to the queue of synthetic events that pass unseen.
    void suppressSyntheticEvents(const QList<SyntheticEvent> &events);

    // Gives a right click back to the window at `location`: a press and its release, together.
    // Only the press comes back through a grabbing source (the window that takes the replayed press also takes the
    // release), so only the press is queued to pass.
    void replayRightClick(pellum::GesturePoint location);
    // Posts a lone right-button release at `location`, for a window that saw a press the recogniser kept. Nothing
    // is queued: the release never comes back through a grabbing source, whose grab ended with the real release.
    void postRightMouseRelease(pellum::GesturePoint location);
    // Whether postRightMouseRelease does anything with this source.
    bool postsRightMouseRelease() const { return m_source->postsRightButtonRelease(); }
    // The recogniser ended the stroke of the kept press before its release (Escape, the time-out, a cancel). The
    // release that follows is no click to give back, however little the pointer travelled.
    void endKeptPress() {
        m_keptPress.reset();
        m_source->endKeptPress();
    }

    // Called when capture ends on its own (the display went away, the grab was taken), after the manager has
    // returned to idle.
    void setCaptureLostHandler(std::function<void()> handler);
    // How far the pointer may travel during a kept press for its release, when let through, to count as a plain
    // click that must be given back. The recogniser's start threshold is the right value.
    void setClickSlopProvider(std::function<double()> provider);
    // Told of every right press the handler is about to see, before it sees it.
    void setPressObserver(std::function<void(const pellum::GesturePoint &)> observer);
    // Told the modifier keys held at every right-button release, before the handler sees it, for whoever acts on
    // the gesture the release ends (the key poster). Null: nobody is told.
    void setReleaseModifiersObserver(std::shared_ptr<foundation::ObservedModifierKeys> observer);

    bool isCapturing() const { return static_cast<bool>(m_handler); }
    int tapDisableDepth() const { return m_tapDisableDepth; }
    qsizetype pendingSyntheticEventCount() const { return static_cast<qsizetype>(m_suppressedSyntheticEvents.size()); }

private:
    struct QueuedSyntheticEvent {
        SyntheticEvent event;
        // The posting whose settlement drops the entry.
        std::uint64_t posting = 0;
    };

    pellum::GestureEventDisposition handle(const pellum::GestureInputEvent &event);
    bool consumeSuppression(const pellum::GestureInputEvent &event);
    void trackKeptPress(const pellum::GestureInputEvent &event, pellum::GestureEventDisposition disposition);
    void onCaptureLost();
    // The source has read everything the posting `posting` could send back: drops what remains of its entries and
    // of every earlier one.
    void settleReplay(std::uint64_t posting);

    std::shared_ptr<InputEventSource> m_source;
    // Null while nothing is captured.
    std::shared_ptr<const pellum::GestureEventHandler> m_handler;
    std::function<void()> m_captureLostHandler;
    std::function<double()> m_clickSlop;
    std::function<void(const pellum::GesturePoint &)> m_pressObserver;
    std::shared_ptr<foundation::ObservedModifierKeys> m_releaseModifiers;
    int m_tapDisableDepth = 0;
    std::deque<QueuedSyntheticEvent> m_suppressedSyntheticEvents;
    // Clicks posted so far; entries queued now wait for the settlement of the next one.
    std::uint64_t m_postings = 0;
    // Settlements may come after the manager is gone.
    std::shared_ptr<char> m_alive = std::make_shared<char>();

    // A right press the handler kept, and how far the pointer has gone from it since.
    std::optional<pellum::GesturePoint> m_keptPress;
    double m_keptPressTravel = 0;
};

} // namespace sorvel
